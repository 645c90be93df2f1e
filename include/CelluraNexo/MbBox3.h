#pragma once

#include <CelluraNexo/MbVec3.h>

#include <limits>

// Axis-aligned box of the mesh libraries. Bounds that are set are stored as given (never reordered);
// the empty state holds the extreme finite values of T, so extending it by anything replaces it.
template <typename T>
class MbBox3
{
public:
  MbBox3() { makeEmpty(); }
  MbBox3(T xmin, T ymin, T zmin, T xmax, T ymax, T zmax) : m_min(xmin, ymin, zmin), m_max(xmax, ymax, zmax) {}
  MbBox3(const MbVec3<T>& min, const MbVec3<T>& max) : m_min(min), m_max(max) {}

  void setBounds(T xmin, T ymin, T zmin, T xmax, T ymax, T zmax)
  {
    m_min.setValue(xmin, ymin, zmin);
    m_max.setValue(xmax, ymax, zmax);
  }
  void setBounds(const MbVec3<T>& min, const MbVec3<T>& max)
  {
    m_min = min;
    m_max = max;
  }
  void getBounds(MbVec3<T>& min, MbVec3<T>& max) const
  {
    min = m_min;
    max = m_max;
  }

  MbVec3<T>& getMin() { return m_min; }
  const MbVec3<T>& getMin() const { return m_min; }
  MbVec3<T>& getMax() { return m_max; }
  const MbVec3<T>& getMax() const { return m_max; }

  void makeEmpty()
  {
    m_min = std::numeric_limits<T>::max();
    m_max = std::numeric_limits<T>::lowest();
  }

  // Only the x axis decides, as for every box of the library.
  bool isEmpty() const { return m_max[0] < m_min[0]; }

  void extendBy(const MbVec3<T>& p)
  {
    for (int i = 0; i < 3; ++i)
      if (p[i] < m_min[i])
        m_min[i] = p[i];
    for (int i = 0; i < 3; ++i)
      if (p[i] > m_max[i])
        m_max[i] = p[i];
  }

  void extendBy(const MbBox3& box)
  {
    for (int i = 0; i < 3; ++i)
      if (box.m_min[i] < m_min[i])
        m_min[i] = box.m_min[i];
    for (int i = 0; i < 3; ++i)
      if (box.m_max[i] > m_max[i])
        m_max[i] = box.m_max[i];
  }

  // Closed box: points on the faces are inside.
  bool intersect(const MbVec3<T>& p) const
  {
    for (int i = 0; i < 3; ++i)
      if (!(m_min[i] <= p[i] && p[i] <= m_max[i]))
        return false;
    return true;
  }

  // Closed intervals: boxes that only touch intersect.
  bool intersect(const MbBox3& box) const
  {
    for (int i = 0; i < 3; ++i)
      if (!(box.m_max[i] >= m_min[i] && m_max[i] >= box.m_min[i]))
        return false;
    return true;
  }

  MbVec3<T> getSize() const { return m_max - m_min; }
  MbVec3<T> getCenter() const { return (m_max + m_min) / T(2); }

private:
  MbVec3<T> m_min;
  MbVec3<T> m_max;
};

using MbBox3d = MbBox3<double>;
using MbBox3s = MbBox3<short>;

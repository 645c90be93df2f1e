#pragma once

#include <CelluraNexo/MbVec3.h>

// A box projected onto a coordinate plane: its bounds in the plane are components 0 and 1 of each corner.
template <typename T>
class MbBox2
{
public:
  MbBox2() = default;
  MbBox2(const MbVec3<T>& min, const MbVec3<T>& max) : m_min(min), m_max(max) {}

  const MbVec3<T>& getMin() const { return m_min; }
  const MbVec3<T>& getMax() const { return m_max; }

private:
  MbVec3<T> m_min;
  MbVec3<T> m_max;
};

using MbBox2d = MbBox2<double>;

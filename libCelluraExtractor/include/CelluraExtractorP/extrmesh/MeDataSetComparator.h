#pragma once

#include <CelluraNexo/MbVec3.h>

#include <limits>

// The key order of extracted data sets: by name (byte-wise, unsigned, a prefix first), then by
// binding (PER_CELL before PER_NODE). Read from the sets at every comparison.
template <typename _DataSetPtr>
struct MeDataSetComparator
{
  bool operator()(const _DataSetPtr& a, const _DataSetPtr& b) const
  {
    const int byName = a->getName().compare(b->getName());
    if (byName != 0)
      return byName < 0;
    return int(a->getBinding()) < int(b->getBinding());
  }
};

// One pass over values keeping the smallest and the largest: numbers by value (a NaN replaces
// neither), vectors by length (the first of equal lengths stays).
template <typename _T>
class MeDataComparator;

template <>
class MeDataComparator<double>
{
public:
  MeDataComparator(double& min, double& max) : m_min(min), m_max(max)
  {
    m_min = std::numeric_limits<double>::max();
    m_max = -std::numeric_limits<double>::max();
  }
  void operator()(double v)
  {
    if (v < m_min)
      m_min = v;
    if (v > m_max)
      m_max = v;
  }

private:
  double& m_min;
  double& m_max;
};

template <>
class MeDataComparator<MbVec3<double>>
{
public:
  MeDataComparator(MbVec3<double>& min, MbVec3<double>& max) : m_min(min), m_max(max)
  {
    m_min = MbVec3<double>();
    m_max = MbVec3<double>();
  }
  void operator()(const MbVec3<double>& v)
  {
    const double length = v.length();
    if (length < m_minLength)
    {
      m_min = v;
      m_minLength = length;
    }
    if (length > m_maxLength)
    {
      m_max = v;
      m_maxLength = length;
    }
  }

private:
  MbVec3<double>& m_min;
  MbVec3<double>& m_max;
  double m_minLength = std::numeric_limits<double>::max();
  double m_maxLength = 0;
};

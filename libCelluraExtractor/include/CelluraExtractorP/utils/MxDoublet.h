#pragma once

#include <CelluraExtractorP/containers/MxTuple.h>

#include <Quillon/SbHash.h>

#include <functional>

// (i, j) index of a structured surface; full 64-bit components, no undefined value.
class MxDoublet : public MxTuple
{
public:
  enum Dimension
  {
    DIMENSION_I = 0,
    DIMENSION_J = 1,
    UNDEFINED_DIM = -1
  };

  enum Direction
  {
    PREV_I = 0,
    PREV_J = 1,
    NEXT_I = 2,
    NEXT_J = 3
  };

  MxDoublet() : m_ids{0, 0} {}
  explicit MxDoublet(size_t v) : m_ids{v, v} {}
  MxDoublet(size_t i, size_t j) : m_ids{i, j} {}
  MxDoublet(const MxDoublet& d) : MxTuple(), m_ids{d.m_ids[0], d.m_ids[1]} {}
  MxDoublet& operator=(const MxDoublet& d)
  {
    m_ids[0] = d.m_ids[0];
    m_ids[1] = d.m_ids[1];
    return *this;
  }

  size_t i() const { return m_ids[0]; }
  size_t j() const { return m_ids[1]; }
  size_t& i() { return m_ids[0]; }
  size_t& j() { return m_ids[1]; }

  size_t getI() const override { return m_ids[0]; }
  size_t getJ() const override { return m_ids[1]; }

  bool isEqualTo(const MxTuple& t) const override { return m_ids[0] == t.getI() && m_ids[1] == t.getJ(); }
  bool isLessThan(const MxTuple& t) const override
  {
    return m_ids[0] < t.getI() || (m_ids[0] == t.getI() && m_ids[1] < t.getJ());
  }
  std::ostream& toStream(std::ostream& s) const override { return s << "(" << m_ids[0] << "," << m_ids[1] << ")"; }

  MxDoublet operator+(const MxDoublet& d) const { return MxDoublet(m_ids[0] + d.m_ids[0], m_ids[1] + d.m_ids[1]); }
  MxDoublet operator-(const MxDoublet& d) const { return MxDoublet(m_ids[0] - d.m_ids[0], m_ids[1] - d.m_ids[1]); }

private:
  size_t m_ids[2];
};

inline bool operator==(const MxDoublet& a, const MxDoublet& b)
{
  return a.i() == b.i() && a.j() == b.j();
}

inline bool operator!=(const MxDoublet& a, const MxDoublet& b)
{
  return !(a == b);
}

namespace std
{
// i, then j folded with the core's hash combination step.
template <>
struct hash<MxDoublet>
{
  size_t operator()(const MxDoublet& d) const
  {
    uint64_t seed = 0;
    quillon::helper::hash_combine_value(seed, d.i());
    quillon::helper::hash_combine_value(seed, d.j());
    return size_t(seed);
  }
};
} // namespace std

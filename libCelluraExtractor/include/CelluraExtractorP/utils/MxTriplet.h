#pragma once

#include <CelluraExtractorP/containers/MxTuple.h>
#include <CelluraNexo/MbVec3.h>
#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/MiMeshIjk.h>

#include <Quillon/SbHash.h>

#include <cstddef>
#include <cstdint>

// (i, j, k) index of a structured mesh with 16-bit components; 65535 is never a valid index.
//
// Constructors and setters refuse values above 65535 (MxExtractError): a mesh with more cells along an
// axis cannot be addressed by triplets, and wrapping would silently give wrong results. Component
// arithmetic, on the other hand, wraps modulo 2^16 on purpose: the neighbour of index 0 in a previous
// direction reads 65535, which isUndefined() reports and which no cell count exceeds.
class MxTriplet : public MxTuple
{
public:
  using id_t = uint16_t;

  enum Dimension
  {
    DIMENSION_I = 0,
    DIMENSION_J = 1,
    DIMENSION_K = 2,
    UNDEFINED_DIM = -1
  };

  // The previous directions come first, so the opposite of d is (d + 3) mod 6.
  enum Direction
  {
    PREV_I = 0,
    PREV_J = 1,
    PREV_K = 2,
    NEXT_I = 3,
    NEXT_J = 4,
    NEXT_K = 5
  };

  static const id_t undefined_id = 65535;
  static const MxTriplet undefined;
  static const Direction s_allDirections[6];
  static const Direction s_oppositeDirections[6];
  static const int s_move[6][3];

  // Filled once by init() while the library loads, read-only afterwards.
  static Direction s_previousInDimensions[3];
  static MiMesh::Dimension s_moveDimensions[6];
  static MiMesh::Dimension s_dimensionLayout[7][3];
  static bool s_init;

  MxTriplet() : m_ids{0, 0, 0} {}
  explicit MxTriplet(size_t v) : m_ids{checked(v), checked(v), checked(v)} {}
  MxTriplet(size_t i, size_t j, size_t k) : m_ids{checked(i), checked(j), checked(k)} {}
  explicit MxTriplet(const MbVec3ui& v) : m_ids{checked(v[0]), checked(v[1]), checked(v[2])} {}
  MxTriplet(const MxTriplet& t) : MxTuple(), m_ids{t.m_ids[0], t.m_ids[1], t.m_ids[2]} {}

  MxTriplet& operator=(const MxTriplet& t)
  {
    m_ids[0] = t.m_ids[0];
    m_ids[1] = t.m_ids[1];
    m_ids[2] = t.m_ids[2];
    return *this;
  }

  MxTriplet& operator=(unsigned long v)
  {
    m_ids[0] = m_ids[1] = m_ids[2] = checked(v);
    return *this;
  }

  void set(size_t i, size_t j, size_t k)
  {
    m_ids[0] = checked(i);
    m_ids[1] = checked(j);
    m_ids[2] = checked(k);
  }

  id_t i() const { return m_ids[0]; }
  id_t j() const { return m_ids[1]; }
  id_t k() const { return m_ids[2]; }
  id_t& i() { return m_ids[0]; }
  id_t& j() { return m_ids[1]; }
  id_t& k() { return m_ids[2]; }

  id_t operator[](MiMesh::Dimension d) const { return m_ids[d]; }
  id_t& operator[](MiMesh::Dimension d) { return m_ids[d]; }

  size_t getI() const override { return m_ids[0]; }
  size_t getJ() const override { return m_ids[1]; }
  size_t getK() const override { return m_ids[2]; }

  bool isEqualTo(const MxTuple& t) const override
  {
    return m_ids[0] == t.getI() && m_ids[1] == t.getJ() && m_ids[2] == t.getK();
  }

  // Lexicographic order on (i, j, k).
  bool isLessThan(const MxTuple& t) const override
  {
    if (m_ids[0] != t.getI())
      return m_ids[0] < t.getI();
    if (m_ids[1] != t.getJ())
      return m_ids[1] < t.getJ();
    return m_ids[2] < t.getK();
  }

  // "(i,j,k)" without blanks.
  std::ostream& toStream(std::ostream& s) const override
  {
    return s << "(" << m_ids[0] << "," << m_ids[1] << "," << m_ids[2] << ")";
  }

  bool isUndefined() const
  {
    return m_ids[0] == undefined_id || m_ids[1] == undefined_id || m_ids[2] == undefined_id;
  }

  MxTriplet operator+(unsigned long s) const { return wrapped(m_ids[0] + s, m_ids[1] + s, m_ids[2] + s); }
  MxTriplet operator-(unsigned long s) const { return wrapped(m_ids[0] - s, m_ids[1] - s, m_ids[2] - s); }
  MxTriplet operator+(const MxTriplet& t) const
  {
    return wrapped(size_t(m_ids[0]) + t.m_ids[0], size_t(m_ids[1]) + t.m_ids[1], size_t(m_ids[2]) + t.m_ids[2]);
  }
  MxTriplet operator-(const MxTriplet& t) const
  {
    return wrapped(size_t(m_ids[0]) - t.m_ids[0], size_t(m_ids[1]) - t.m_ids[1], size_t(m_ids[2]) - t.m_ids[2]);
  }
  MxTriplet& operator+=(const MxTriplet& t)
  {
    *this = *this + t;
    return *this;
  }

  // The neighbour in direction d.
  MxTriplet operator+(Direction d) const
  {
    MxTriplet t(*this);
    t.move(d);
    return t;
  }

  // A copy with component d decreased by one.
  MxTriplet operator-(MiMesh::Dimension d) const
  {
    MxTriplet t(*this);
    t.move(d, -1);
    return t;
  }

  void move(MiMesh::Dimension d, int shift) { m_ids[d] = static_cast<id_t>(m_ids[d] + shift); }

  void move(Direction d)
  {
    for (int c = 0; c < 3; ++c)
      m_ids[c] = static_cast<id_t>(m_ids[c] + s_move[d][c]);
  }

  static MxTriplet max(const MxTriplet& a, const MxTriplet& b)
  {
    MxTriplet t;
    for (int c = 0; c < 3; ++c)
      t.m_ids[c] = a.m_ids[c] > b.m_ids[c] ? a.m_ids[c] : b.m_ids[c];
    return t;
  }

  static Direction previousDirection(MiMesh::Dimension d) { return s_previousInDimensions[d]; }
  static Direction nextDirection(MiMesh::Dimension d) { return s_oppositeDirections[s_previousInDimensions[d]]; }
  static MiMesh::Dimension dimension(Direction d) { return s_moveDimensions[d]; }

  // The dimension at loop position p (0 outermost) of layout l; neither is checked.
  static MiMesh::Dimension dimension(MiMeshIjk::StorageLayout l, size_t p) { return s_dimensionLayout[l][p]; }

  // The outermost dimension of a layout; accepts any value (unknown ones give K).
  static MiMesh::Dimension mainDimension(MiMeshIjk::StorageLayout l);

  // Fills dims with the loop order of l (outermost first) and returns the extents of n in that order.
  static MbVec3ui orderDimensions(MiMesh::Dimension* dims, MiMeshIjk::StorageLayout l, const MxTriplet& n);

  // Change of the flat position, per direction, when stepping to a neighbour in a block n stored in l;
  // 64-bit, since a slice of two 16-bit extents may hold more than 2^31 entries.
  static void directionShifts(int64_t* shifts, MiMeshIjk::StorageLayout l, const MxTriplet& n);

  static bool init();

private:
  static id_t checked(size_t v)
  {
    if (v > undefined_id)
      throwOutOfRange(v);
    return static_cast<id_t>(v);
  }
  [[noreturn]] static void throwOutOfRange(size_t v);

  static MxTriplet wrapped(size_t i, size_t j, size_t k)
  {
    MxTriplet t;
    t.m_ids[0] = static_cast<id_t>(i);
    t.m_ids[1] = static_cast<id_t>(j);
    t.m_ids[2] = static_cast<id_t>(k);
    return t;
  }

  id_t m_ids[3];
};

inline bool operator==(const MxTriplet& a, const MxTriplet& b)
{
  return a.i() == b.i() && a.j() == b.j() && a.k() == b.k();
}

inline bool operator!=(const MxTriplet& a, const MxTriplet& b)
{
  return !(a == b);
}

// Containment tests, not an ordering: every component is compared.
inline bool operator<(const MxTriplet& a, const MxTriplet& b)
{
  return a.i() < b.i() && a.j() < b.j() && a.k() < b.k();
}

inline bool operator<=(const MxTriplet& a, const MxTriplet& b)
{
  return a.i() <= b.i() && a.j() <= b.j() && a.k() <= b.k();
}

namespace std
{
// i, then j, then k folded with the core's hash combination step.
template <>
struct hash<MxTriplet>
{
  size_t operator()(const MxTriplet& t) const
  {
    uint64_t seed = 0;
    quillon::helper::hash_combine_value(seed, t.i());
    quillon::helper::hash_combine_value(seed, t.j());
    quillon::helper::hash_combine_value(seed, t.k());
    return size_t(seed);
  }
};
} // namespace std

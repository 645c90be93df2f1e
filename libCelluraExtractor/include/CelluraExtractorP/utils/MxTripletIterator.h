#pragma once

#include <CelluraExtractorP/utils/MxTriplet.h>

#include <memory>

// Iteration over the half-open box [min, max) of triplets in the storage order of a layout. The
// triplet part of the object is the current position. The first loop is the innermost (fastest) one,
// the third loop the outermost one.
class MxTripletIterator : public MxTriplet
{
public:
  MxTripletIterator(const MxTriplet& min, const MxTriplet& max) : m_minRange(min), m_maxRange(max) {}
  MxTripletIterator(const MxTriplet& position, const MxTriplet& min, const MxTriplet& max)
    : MxTriplet(position), m_minRange(min), m_maxRange(max)
  {
  }
  MxTripletIterator(size_t v, size_t nI, size_t nJ, size_t nK)
    : MxTriplet(v), m_minRange(0, 0, 0), m_maxRange(nI, nJ, nK)
  {
  }
  MxTripletIterator(const MxTripletIterator& it) = default;

  // The iterator class that walks layout l (the unknown layout as KJI), positioned at (0, 0, 0).
  static std::unique_ptr<MxTripletIterator> create(MiMeshIjk::StorageLayout l, const MxTriplet& min,
                                                   const MxTriplet& max);

  // Moves the position only; the range is kept.
  MxTripletIterator& operator=(const MxTriplet& t)
  {
    MxTriplet::operator=(t);
    return *this;
  }

  void begin() { MxTriplet::operator=(m_minRange); }
  MxTriplet& getMinRange() { return m_minRange; }
  const MxTriplet& getMinRange() const { return m_minRange; }
  MxTriplet& getMaxRange() { return m_maxRange; }
  const MxTriplet& getMaxRange() const { return m_maxRange; }
  MxTriplet getRangeDim() const { return m_maxRange - m_minRange; }

  size_t getMainDimId() const { return m_mainDimId; }

  virtual MxTripletIterator& operator++() = 0;
  virtual MxTripletIterator& operator+=(unsigned long s) = 0;
  // One step; returns the number of loops that wrapped (0, 1 or 2).
  virtual size_t forward() = 0;
  virtual size_t getFirstLoopSize() const = 0;
  virtual size_t getSecondLoopSize() const = 0;
  virtual size_t getThirdLoopSize() const = 0;
  // Extent of the block of whole outer slices from the current one up to (excluding) f.
  virtual MxTriplet getRangeDim(const MxTriplet& f) const = 0;
  // The four box-growing operations change the range, never the position; flags are indexed by loop.
  virtual void increaseInternalLoopsMaxRange(const MxTriplet& limit, bool* grown) = 0;
  virtual void increaseMaxRange(const MxTriplet& limit, bool* grown) = 0;
  virtual void extendInternalLoopsRange(const MxTriplet& limit, bool* grownMin, bool* grownMax) = 0;
  virtual void extendRange(const MxTriplet& limit, bool* grownMin, bool* grownMax) = 0;
  // Number of steps from this position to other's.
  virtual size_t distance(const MxTripletIterator& other) const = 0;
  virtual bool isAtEnd() const = 0;
  virtual bool isAtEndFirstLoop() const = 0;
  virtual bool isAtEndSecondLoop() const = 0;
  virtual bool isAtEndThirdLoop() const = 0;
  virtual bool isAtLastFirstLoop() const = 0;
  virtual bool isAtLastSecondLoop() const = 0;
  virtual bool isAtLastThirdLoop() const = 0;
  virtual bool isAtBeginFirstLoop() const = 0;
  virtual bool isAtBeginSecondLoop() const = 0;
  virtual bool isAtBeginThirdLoop() const = 0;
  // Places the position where operator++ arrives after the last triplet.
  virtual void end() = 0;
  // A new heap copy owned by the caller.
  virtual MxTripletIterator* clone() const = 0;

protected:
  MxTriplet m_minRange;
  MxTriplet m_maxRange;
  size_t m_mainDimId = 0;
};

// One implementation for the six loop orders: Outer, Middle and Inner are the dimensions of the
// third, second and first loop.
template <class Derived, int Outer, int Middle, int Inner>
class MxTripletLoop : public MxTripletIterator
{
  static constexpr MiMesh::Dimension O = static_cast<MiMesh::Dimension>(Outer);
  static constexpr MiMesh::Dimension M = static_cast<MiMesh::Dimension>(Middle);
  static constexpr MiMesh::Dimension N = static_cast<MiMesh::Dimension>(Inner);

public:
  using MxTripletIterator::getRangeDim;
  using MxTripletIterator::operator=;

  MxTripletLoop(const MxTriplet& min, const MxTriplet& max) : MxTripletIterator(min, max) { m_mainDimId = Outer; }
  MxTripletLoop(const MxTriplet& position, const MxTriplet& min, const MxTriplet& max)
    : MxTripletIterator(position, min, max)
  {
    m_mainDimId = Outer;
  }
  MxTripletLoop(size_t v, size_t nI, size_t nJ, size_t nK) : MxTripletIterator(v, nI, nJ, nK) { m_mainDimId = Outer; }

  MxTripletIterator& operator++() override
  {
    forward();
    return *this;
  }

  size_t forward() override
  {
    id_t& inner = pos(N);
    if (++inner < m_maxRange[N])
      return 0;
    inner = m_minRange[N];
    id_t& middle = pos(M);
    if (++middle < m_maxRange[M])
      return 1;
    middle = m_minRange[M];
    ++pos(O);
    return 2;
  }

  MxTripletIterator& operator+=(unsigned long s) override
  {
    const size_t nM = size_t(m_maxRange[M]) - m_minRange[M];
    const size_t nN = size_t(m_maxRange[N]) - m_minRange[N];
    // Inner loops without a triplet: the box is empty, so any step reaches its end.
    if (nM == 0 || nN == 0)
    {
      if (s > 0)
        end();
      return *this;
    }
    size_t inner = pos(N);
    size_t middle = pos(M);
    size_t outer = pos(O);
    if (inner + s < m_maxRange[N])
    {
      pos(N) = static_cast<id_t>(inner + s);
      return *this;
    }
    size_t r = inner + s - m_maxRange[N];
    inner = m_minRange[N];
    if (++middle >= m_maxRange[M])
    {
      middle = m_minRange[M];
      ++outer;
    }
    if (r > 0)
    {
      outer += r / (nM * nN);
      r %= nM * nN;
      middle += r / nN;
      inner += r % nN;
      if (middle >= m_maxRange[M])
      {
        middle -= nM;
        ++outer;
      }
    }
    pos(N) = static_cast<id_t>(inner);
    pos(M) = static_cast<id_t>(middle);
    pos(O) = static_cast<id_t>(outer);
    return *this;
  }

  size_t getFirstLoopSize() const override { return loopSize(N); }
  size_t getSecondLoopSize() const override { return loopSize(M); }
  size_t getThirdLoopSize() const override { return loopSize(O); }

  MxTriplet getRangeDim(const MxTriplet& f) const override
  {
    size_t fo = f[O];
    if (!(f[N] == m_minRange[N] && f[M] == m_minRange[M]))
      ++fo;
    MxTriplet extent;
    extent[O] = static_cast<id_t>(fo - (*this)[O]);
    extent[M] = static_cast<id_t>(loopSize(M));
    extent[N] = static_cast<id_t>(loopSize(N));
    return extent;
  }

  void increaseInternalLoopsMaxRange(const MxTriplet& limit, bool* grown) override
  {
    grown[0] = growMax(N, limit);
    grown[1] = growMax(M, limit);
  }

  void increaseMaxRange(const MxTriplet& limit, bool* grown) override
  {
    increaseInternalLoopsMaxRange(limit, grown);
    grown[2] = growMax(O, limit);
  }

  void extendInternalLoopsRange(const MxTriplet& limit, bool* grownMin, bool* grownMax) override
  {
    grownMin[0] = growMin(N);
    grownMin[1] = growMin(M);
    grownMax[0] = growMax(N, limit);
    grownMax[1] = growMax(M, limit);
  }

  void extendRange(const MxTriplet& limit, bool* grownMin, bool* grownMax) override
  {
    grownMin[0] = growMin(N);
    grownMin[1] = growMin(M);
    grownMin[2] = growMin(O);
    grownMax[0] = growMax(N, limit);
    grownMax[1] = growMax(M, limit);
    grownMax[2] = growMax(O, limit);
  }

  size_t distance(const MxTripletIterator& other) const override
  {
    return static_cast<size_t>(flat(other) - flat(*this));
  }

  bool isAtEnd() const override { return (*this)[O] == m_maxRange[O]; }
  bool isAtEndFirstLoop() const override { return (*this)[N] == m_maxRange[N]; }
  bool isAtEndSecondLoop() const override { return (*this)[M] == m_maxRange[M]; }
  bool isAtEndThirdLoop() const override { return (*this)[O] == m_maxRange[O]; }
  bool isAtLastFirstLoop() const override { return size_t((*this)[N]) + 1 == m_maxRange[N]; }
  bool isAtLastSecondLoop() const override { return size_t((*this)[M]) + 1 == m_maxRange[M]; }
  bool isAtLastThirdLoop() const override { return size_t((*this)[O]) + 1 == m_maxRange[O]; }
  bool isAtBeginFirstLoop() const override { return (*this)[N] == m_minRange[N]; }
  bool isAtBeginSecondLoop() const override { return (*this)[M] == m_minRange[M]; }
  bool isAtBeginThirdLoop() const override { return (*this)[O] == m_minRange[O]; }

  void end() override
  {
    pos(O) = m_maxRange[O];
    pos(M) = m_minRange[M];
    pos(N) = m_minRange[N];
  }

  MxTripletIterator* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }

private:
  id_t& pos(MiMesh::Dimension d) { return (*this)[d]; }

  size_t loopSize(MiMesh::Dimension d) const { return size_t(m_maxRange[d]) - m_minRange[d]; }

  bool growMax(MiMesh::Dimension d, const MxTriplet& limit)
  {
    if (m_maxRange[d] < limit[d])
    {
      ++m_maxRange[d];
      return true;
    }
    return false;
  }

  bool growMin(MiMesh::Dimension d)
  {
    if (m_minRange[d] > 0)
    {
      --m_minRange[d];
      return true;
    }
    return false;
  }

  // Flat position in loop order, components taken as they are (not relative to min).
  std::ptrdiff_t flat(const MxTriplet& p) const
  {
    const auto nM = static_cast<std::ptrdiff_t>(loopSize(M));
    const auto nN = static_cast<std::ptrdiff_t>(loopSize(N));
    return std::ptrdiff_t(p[O]) * (nM * nN) + std::ptrdiff_t(p[M]) * nN + std::ptrdiff_t(p[N]);
  }
};

#define MX_TRIPLET_LOOP_CLASS(Name, Outer, Middle, Inner)                                                     \
  class Name : public MxTripletLoop<Name, MiMesh::Outer, MiMesh::Middle, MiMesh::Inner>                        \
  {                                                                                                            \
  public:                                                                                                      \
    using MxTripletLoop::MxTripletLoop;                                                                        \
    using MxTripletLoop::operator=;                                                                            \
    Name(const Name&) = default;                                                                               \
  };

// Class per loop order, named after the storage layout it walks (outermost index first).
MX_TRIPLET_LOOP_CLASS(MxTripletIjk, DIMENSION_I, DIMENSION_J, DIMENSION_K)
MX_TRIPLET_LOOP_CLASS(MxTripletIkj, DIMENSION_I, DIMENSION_K, DIMENSION_J)
MX_TRIPLET_LOOP_CLASS(MxTripletJki, DIMENSION_J, DIMENSION_K, DIMENSION_I)
MX_TRIPLET_LOOP_CLASS(MxTripletJik, DIMENSION_J, DIMENSION_I, DIMENSION_K)
MX_TRIPLET_LOOP_CLASS(MxTripletKji, DIMENSION_K, DIMENSION_J, DIMENSION_I)
MX_TRIPLET_LOOP_CLASS(MxTripletKij, DIMENSION_K, DIMENSION_I, DIMENSION_J)

#undef MX_TRIPLET_LOOP_CLASS

#pragma once

#include <CelluraExtractorP/containers/MxIteratorBase.h>

#include <cstddef>

// The base of the iterators that walk ranges: owns its tuple iterator alone (copies clone it, so moving
// one iterator never moves another) and places it on a box in the order of a storage layout.
template <typename _Tuple>
class MxIterator;

template <typename _TupleIterator>
class MxIteratorOwner : public MxIteratorBase<_TupleIterator>
{
public:
  MxIteratorOwner() = default;
  MxIteratorOwner(const MxIteratorOwner& it) : MxIteratorBase<_TupleIterator>() { *this = it; }

  MxIteratorOwner& operator=(const MxIteratorOwner& it)
  {
    if (this != &it)
    {
      delete this->m_cellIndex;
      this->m_cellIndex = it.m_cellIndex != nullptr ? this->copyOf(*it.m_cellIndex) : nullptr;
    }
    return *this;
  }

protected:
  ~MxIteratorOwner() { delete this->m_cellIndex; }

  // The first index of the box, or the end position when the box holds none: an (i, j, k) box empty
  // along an inner dimension would otherwise start away from its end.
  void moveToFirst()
  {
    this->m_cellIndex->begin();
    if (isEmptyBox(*this->m_cellIndex))
      this->m_cellIndex->end();
  }
  void moveToEnd() { this->m_cellIndex->end(); }
  bool isAtEnd() const { return this->m_cellIndex->isAtEnd(); }

private:
  static bool isEmptyBox(const MxSingleton&) { return false; }
  static bool isEmptyBox(const MxTripletIterator& t) { return !(t.getMinRange() < t.getMaxRange()); }
};

template <>
class MxIterator<size_t> : public MxIteratorOwner<MxSingleton>
{
public:
  MxIterator() = default;
  MxIterator(const MxIterator&) = default;
  MxIterator& operator=(const MxIterator&) = default;

protected:
  ~MxIterator() = default;

  // A new cursor on [beginRange, endRange), standing on beginRange; the layout is not used.
  template <typename _StorageLayout>
  void set(const size_t& beginRange, const size_t& endRange, _StorageLayout)
  {
    delete m_cellIndex;
    m_cellIndex = new MxSingleton(beginRange, endRange);
  }

  size_t currentIndex() const { return m_cellIndex->i; }
};

template <>
class MxIterator<MxTriplet> : public MxIteratorOwner<MxTripletIterator>
{
public:
  MxIterator() = default;
  MxIterator(const MxIterator&) = default;
  MxIterator& operator=(const MxIterator&) = default;

protected:
  ~MxIterator() = default;

  // A new cursor of the layout's walking order (KJI for an unknown value) on [beginRange, endRange),
  // standing on (0, 0, 0) until moved.
  void set(const MxTriplet& beginRange, const MxTriplet& endRange, MiMeshIjk::StorageLayout layout)
  {
    delete m_cellIndex;
    m_cellIndex = MxTripletIterator::create(layout, beginRange, endRange).release();
  }

  MxTriplet currentIndex() const { return MxTriplet(*m_cellIndex); }
};

#pragma once

#include <CelluraExtractorP/containers/MxSingleton.h>
#include <CelluraExtractorP/utils/MxTripletIterator.h>

// Holder of a tuple iterator (the current index and the bounds of a box it steps through); two
// iterators compare by their current index only, whatever their bounds or walking order.
template <typename _TupleIterator>
class MxIteratorBase
{
public:
  // Both iterators must hold a tuple iterator.
  bool operator!=(const MxIteratorBase& it) const { return *m_cellIndex != *it.m_cellIndex; }
  bool operator==(const MxIteratorBase& it) const { return !(*this != it); }

protected:
  MxIteratorBase() = default;
  ~MxIteratorBase() = default;

  static MxSingleton* copyOf(const MxSingleton& s) { return new MxSingleton(s); }
  // Keeps the walking order of the source.
  static MxTripletIterator* copyOf(const MxTripletIterator& t) { return t.clone(); }

  _TupleIterator* m_cellIndex = nullptr;
};

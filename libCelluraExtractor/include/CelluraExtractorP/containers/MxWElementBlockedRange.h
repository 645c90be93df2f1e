#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>

#include <cstddef>

// A blocked range over an array that the body writes: forEach calls body(element, index) with a
// writable reference to the array's element at each index of the box. The array is referenced, not
// owned; every piece split from a range writes the same array, each piece only its own box.
template <typename _WElementSetT>
class MxWElementBlockedRange : public MxBlockedRange<typename _WElementSetT::Tuple>
{
public:
  using Tuple = typename _WElementSetT::Tuple;
  using BaseRange = MxBlockedRange<Tuple>;

  MxWElementBlockedRange(_WElementSetT& elementSet, Tuple begin, Tuple end, size_t grainsize)
    : BaseRange(begin, end, Tuple(grainsize)), m_elementSet(elementSet)
  {
  }

  template <typename _Split>
  MxWElementBlockedRange(MxWElementBlockedRange& r, _Split) : BaseRange(r, true), m_elementSet(r.m_elementSet)
  {
  }

  // Const so that TBB's const bodies may walk their piece: the array, not the range, is written.
  template <typename _Function>
  void forEach(_Function& body) const
  {
    FunctionForward<_Function> forward(m_elementSet, body);
    BaseRange::forEach(forward, m_elementSet.getStorageLayout());
  }

  template <typename _Function>
  class FunctionForward
  {
  public:
    FunctionForward(_WElementSetT& elementSet, _Function& body) : m_set(elementSet), m_func(body) {}
    void operator()(const Tuple& index) { m_func(m_set[index], index); }

  private:
    _WElementSetT& m_set;
    _Function& m_func;
  };

protected:
  _WElementSetT& m_elementSet;
};

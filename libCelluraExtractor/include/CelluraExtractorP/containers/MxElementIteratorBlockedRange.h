#pragma once

#include <CelluraExtractorP/containers/MxElementBlockedRange.h>
#include <CelluraExtractorP/containers/MxIterator.h>

#include <cstddef>
#include <memory>
#include <utility>

// An element range that is also walked with an iterator: dereferencing gives the accessor's element at
// the current index (a coordinate, for geometries), in the accessor's storage-layout order. begin() and
// end() move the range's own cursor and hand out independent copies; one range is walked by one thread.
template <typename _ElementSetT>
class MxElementIteratorBlockedRange : public MxElementBlockedRange<_ElementSetT>
{
public:
  using Base = MxElementBlockedRange<_ElementSetT>;
  using Tuple = typename Base::Tuple;
  using ElementType = std::decay_t<decltype(std::declval<const _ElementSetT&>()[std::declval<const Tuple&>()])>;

  class iterator : public MxIterator<Tuple>
  {
  public:
    iterator() = default;
    iterator(const iterator& it) : MxIterator<Tuple>() { *this = it; }
    virtual ~iterator() = default;

    iterator& operator=(const iterator& it)
    {
      if (this != &it)
      {
        MxIterator<Tuple>::operator=(it);
        m_elementSet.reset(it.m_elementSet ? new _ElementSetT(*it.m_elementSet) : nullptr);
      }
      return *this;
    }

    ElementType operator*() const { return (*m_elementSet)[getIndex()]; }
    iterator& operator++()
    {
      ++*this->m_cellIndex;
      return *this;
    }
    Tuple getIndex() const { return this->currentIndex(); }

  protected:
    std::unique_ptr<_ElementSetT> m_elementSet;
  };

  class internal_iterator : public iterator
  {
  public:
    explicit internal_iterator(const _ElementSetT& elementSet) { this->m_elementSet.reset(new _ElementSetT(elementSet)); }
    internal_iterator(const internal_iterator& it) : iterator(it) {}

    void set(const Tuple& begin, const Tuple& end)
    {
      MxIterator<Tuple>::set(begin, end, this->m_elementSet->getStorageLayout());
    }
    // A box without elements starts at its end.
    void moveAtBegin() { this->moveToFirst(); }
    void moveAtEnd() { this->moveToEnd(); }
  };

  MxElementIteratorBlockedRange(const _ElementSetT& elementSet, Tuple begin, Tuple end, size_t grainsize)
    : Base(elementSet, begin, end, grainsize), m_iterator(elementSet)
  {
    m_iterator.set(this->m_begin, this->m_end);
  }

  iterator begin() const
  {
    m_iterator.moveAtBegin();
    return m_iterator;
  }
  iterator end() const
  {
    m_iterator.moveAtEnd();
    return m_iterator;
  }

private:
  mutable internal_iterator m_iterator;
};

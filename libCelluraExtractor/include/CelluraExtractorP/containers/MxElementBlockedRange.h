#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>

#include <cstddef>
#include <memory>

// A blocked range bound to an accessor (topology, geometry or data set): forEach hands the body every
// element of the box with its index, (element, index), in the accessor's storage-layout order; the
// conditional form asks the condition first and fetches nothing for a rejected index. The range owns
// a copy of the accessor (copies and pieces each their own); the accessor's interfaces must outlive it.
template <typename _ElementSetT>
class MxElementBlockedRange : public MxBlockedRange<typename _ElementSetT::Tuple>
{
public:
  using Tuple = typename _ElementSetT::Tuple;
  using BaseRange = MxBlockedRange<Tuple>;

  MxElementBlockedRange(const _ElementSetT& elementSet, Tuple begin, Tuple end, size_t grainsize)
    : BaseRange(begin, end, Tuple(grainsize)), m_elementSet(new _ElementSetT(elementSet))
  {
  }

  MxElementBlockedRange(const MxElementBlockedRange& r) : BaseRange(r) { copyElementSet(r); }

  // This range takes the upper part of r's box; the tag's value is not read.
  template <typename _Split>
  MxElementBlockedRange(MxElementBlockedRange& r, _Split) : BaseRange(r, true)
  {
    copyElementSet(r);
  }

  virtual ~MxElementBlockedRange() = default;

  MxElementBlockedRange& operator=(const MxElementBlockedRange& r)
  {
    if (this != &r)
    {
      BaseRange::operator=(r);
      copyElementSet(r);
    }
    return *this;
  }

  // The bounds only: grain size and accessor stay.
  MxElementBlockedRange& operator=(const BaseRange& box)
  {
    this->m_begin = box.begin();
    this->m_end = box.end();
    return *this;
  }

  // Joins the boxes; adopts r's accessor only when this range has none.
  MxElementBlockedRange& operator+=(const MxElementBlockedRange& r)
  {
    BaseRange::operator+=(r);
    if (!m_elementSet && r.m_elementSet)
      copyElementSet(r);
    return *this;
  }

  auto getStorageLayout() const { return m_elementSet->getStorageLayout(); }
  const _ElementSetT* getElementSet() const { return m_elementSet.get(); }

  template <typename _Function>
  void forEach(_Function& body) const
  {
    if (!m_elementSet)
      return;
    FunctionForward<_Function> forward(*m_elementSet, body);
    BaseRange::forEach(forward, m_elementSet->getStorageLayout());
  }

  template <typename _Function, typename _Condition>
  void forEach(_Function& body, const _Condition& condition) const
  {
    if (!m_elementSet)
      return;
    ConditionFunctionForward<_Function, _Condition> forward(*m_elementSet, body, condition);
    BaseRange::forEach(forward, m_elementSet->getStorageLayout());
  }

  // One index to one body call, through a private accessor copy.
  template <typename _Function>
  class FunctionForward
  {
  public:
    FunctionForward(const _ElementSetT& elementSet, _Function& body) : m_func(body), m_set(elementSet) {}
    void operator()(const Tuple& index) { m_func(m_set[index], index); }

  protected:
    _Function& m_func;
    const _ElementSetT m_set;
  };

  template <typename _Function, typename _Condition>
  class ConditionFunctionForward : public FunctionForward<_Function>
  {
  public:
    ConditionFunctionForward(const _ElementSetT& elementSet, _Function& body, const _Condition& condition)
      : FunctionForward<_Function>(elementSet, body), m_cond(condition)
    {
    }
    void operator()(const Tuple& index)
    {
      if (m_cond(index))
        this->m_func(this->m_set[index], index);
    }

  private:
    const _Condition& m_cond;
  };

protected:
  void copyElementSet(const MxElementBlockedRange& r)
  {
    m_elementSet.reset(r.m_elementSet ? new _ElementSetT(*r.m_elementSet) : nullptr);
  }

  std::unique_ptr<_ElementSetT> m_elementSet;
};

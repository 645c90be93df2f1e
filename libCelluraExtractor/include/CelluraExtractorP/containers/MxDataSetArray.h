#pragma once

#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/traits/MxTupleTraits.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>
#include <CelluraNexo/mesh/data/MiDataSet.h>

#include <atomic>
#include <cstddef>
#include <string>

// An array that is also a data set: a generated name ("DataSetArray#" and a per-instantiation number),
// the binding given at construction and a time stamp that advances with every assign, release and
// touch, so that readers of the data set see each refill.
template <typename _Tuple, typename _DataT>
class MxDataSetArray : public virtual MiDataSet, public MxArray<_Tuple, _DataT>
{
public:
  using StorageLayout = typename MxTupleTraits<_Tuple>::StorageLayout;
  using Array = MxArray<_Tuple, _DataT>;

  MxDataSetArray(MiDataSet::DataBinding binding, _Tuple dim, StorageLayout layout)
    : Array(dim, layout), m_binding(binding), m_timeStamp(MxTimeStamp::getTimeStamp())
  {
    m_name = "DataSetArray#" + std::to_string(s_numInstance++);
  }

  std::string getName() const override { return m_name; }
  MiDataSet::DataBinding getBinding() const override { return m_binding; }
  size_t getTimeStamp() const override { return m_timeStamp; }

  // The owner calls it after writing values.
  void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }

  void assign(_Tuple dim, _DataT value, StorageLayout layout) override
  {
    touch();
    Array::assign(dim, value, layout);
  }

  void release() override
  {
    touch();
    Array::release();
  }

private:
  static inline std::atomic<size_t> s_numInstance{0};

  std::string m_name;
  MiDataSet::DataBinding m_binding;
  size_t m_timeStamp;
};

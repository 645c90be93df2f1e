#pragma once

#include <CelluraExtractorP/traits/MxDataSetTraits.h>
#include <CelluraExtractorP/traits/MxTupleTraits.h>

// One form for the data sets of every index kind: a subscript from the kind's index to the value, and
// the storage layout in which its values are to be walked. A copyable reference to the application's
// data set; every subscript asks the data set.
struct MxDataSetAccess
{
  template <typename _T, typename _Tuple>
  static _T get(const MiDataSetI<_T>& dataset, const size_t& id)
  {
    return dataset.get(id);
  }
  template <typename _T, typename _Tuple>
  static _T get(const MiDataSetIj<_T>& dataset, const MxDoublet& id)
  {
    return dataset.get(id.i(), id.j());
  }
  template <typename _T, typename _Tuple>
  static _T get(const MiDataSetIjk<_T>& dataset, const MxTriplet& id)
  {
    return dataset.get(size_t(id.i()), size_t(id.j()), size_t(id.k()));
  }
};

template <typename _DataSetInterface, typename _T>
class MxDataSetBase
{
public:
  using StorageLayout = typename MxTupleTraits<typename MxDataSetTraits<_DataSetInterface>::Tuple>::StorageLayout;
  StorageLayout getStorageLayout() const { return StorageLayout(0); }

protected:
  explicit MxDataSetBase(const _DataSetInterface& dataSet) : m_dataSet(dataSet) {}
  const _DataSetInterface& m_dataSet;
};

// (i, j, k) data sets walk in their own layout, asked at every call.
template <typename _T>
class MxDataSetBase<MiDataSetIjk<_T>, _T>
{
public:
  using StorageLayout = MiMeshIjk::StorageLayout;
  StorageLayout getStorageLayout() const { return m_dataSet.getStorageLayout(); }

protected:
  explicit MxDataSetBase(const MiDataSetIjk<_T>& dataSet) : m_dataSet(dataSet) {}
  const MiDataSetIjk<_T>& m_dataSet;
};

template <typename _DataSetInterface>
class MxDataSet : public MxDataSetBase<_DataSetInterface, typename MxDataSetTraits<_DataSetInterface>::ReturnType>
{
public:
  using Tuple = typename MxDataSetTraits<_DataSetInterface>::Tuple;
  using ReturnType = typename MxDataSetTraits<_DataSetInterface>::ReturnType;

  explicit MxDataSet(const _DataSetInterface& dataSet)
    : MxDataSetBase<_DataSetInterface, ReturnType>(dataSet)
  {
  }

  ReturnType operator[](const Tuple& index) const
  {
    return MxDataSetAccess::get<ReturnType, Tuple>(this->m_dataSet, index);
  }
};

#pragma once

#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/containers/MxDataSetArray.h>

#include <cstddef>

// A data-set array read through the data-set interface of its index type: MiDataSetI<T> over the flat
// array, MiDataSetIjk<T> (with its storage layout) over the (i, j, k) array.
template <typename _Tuple, typename _DataT>
class MxDirectedDataSetArray;

template <typename _DataT>
class MxDirectedDataSetArray<size_t, _DataT> : public virtual MiDataSetI<_DataT>, public MxDataSetArray<size_t, _DataT>
{
public:
  MxDirectedDataSetArray(MiDataSet::DataBinding binding, size_t n, MxTupleTraits<size_t>::StorageLayout layout)
    : MxDataSetArray<size_t, _DataT>(binding, n, layout)
  {
  }

  _DataT get(size_t i) const override { return (*this)[i]; }
};

template <typename _DataT>
class MxDirectedDataSetArray<MxTriplet, _DataT> : public virtual MiDataSetIjk<_DataT>,
                                                   public MxDataSetArray<MxTriplet, _DataT>,
                                                   private MxIjkToI
{
public:
  using Base = MxDataSetArray<MxTriplet, _DataT>;

  MxDirectedDataSetArray(MiDataSet::DataBinding binding, MxTriplet dim, MiMeshIjk::StorageLayout layout)
    : Base(binding, dim, layout), MxIjkToI(dim, layout)
  {
  }

  // The converter follows the new extent and layout.
  void assign(MxTriplet dim, _DataT value, MiMeshIjk::StorageLayout layout) override
  {
    Base::assign(dim, value, layout);
    MxIjkToI::update(dim, layout);
  }

  // Not valid after release() until the next assign.
  _DataT get(size_t i, size_t j, size_t k) const override { return (*this)[MxIjkToI::getI(i, j, k)]; }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return Base::getStorageLayout(); }
};

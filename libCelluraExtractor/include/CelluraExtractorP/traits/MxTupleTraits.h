#pragma once

#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/data/MiDataSetIjk.h>

// The storage layout type of each index tuple (only (i, j, k) indices have a layout to follow), and the
// data-set interface addressed by it.
template <typename _Tuple>
struct MxTupleTraits
{
  enum StorageLayout
  {
    LAYOUT_UNKNOWN = 0
  };
  template <typename _T>
  struct DataSet
  {
    using Type = MiDataSetI<_T>;
  };
};

template <>
struct MxTupleTraits<MxTriplet>
{
  using StorageLayout = MiMeshIjk::StorageLayout;
  template <typename _T>
  struct DataSet
  {
    using Type = MiDataSetIjk<_T>;
  };
};

#pragma once

#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

// The storage layout type of each index tuple: only (i, j, k) indices have a layout to follow.
template <typename _Tuple>
struct MxTupleTraits
{
  enum StorageLayout
  {
    LAYOUT_UNKNOWN = 0
  };
};

template <>
struct MxTupleTraits<MxTriplet>
{
  using StorageLayout = MiMeshIjk::StorageLayout;
};

#pragma once

#include <CelluraExtractorP/utils/MxTriplet.h>

#include <cstddef>

// Strides of a structured block stored in a layout: the fastest dimension has stride 1, the middle one
// the count of the fastest, the slowest one the product of the two others' counts (in full size_t).
// order receives the slowest, middle and fastest dimension. A value beyond LAYOUT_UNKNOWN is read as
// LAYOUT_UNKNOWN, so that a wrong layout never indexes outside the layout table.
inline void mxComputeIjkStrides(const size_t counts[3], MiMeshIjk::StorageLayout layout, size_t factor[3],
                                MiMesh::Dimension order[3])
{
  if (static_cast<unsigned>(layout) > MiMeshIjk::LAYOUT_UNKNOWN)
    layout = MiMeshIjk::LAYOUT_UNKNOWN;
  for (size_t p = 0; p < 3; ++p)
    order[p] = MxTriplet::dimension(layout, p);
  factor[order[2]] = 1;
  factor[order[1]] = counts[order[2]];
  factor[order[0]] = counts[order[1]] * counts[order[2]];
}

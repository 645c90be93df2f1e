#pragma once

#include <CelluraExtractorP/adaptors/MxIjkStrides.h>

// Flat index of a structured grid to position (i, j, k), for any storage layout. A node-based
// converter is given cell counts and numbers nodes (each count plus one).
class MxIToIjk
{
public:
  // A cell-based placeholder that its owner updates before use.
  MxIToIjk() : m_perCell(true) { update(0, 0); }

  MxIToIjk(size_t numCellI, size_t numCellJ, bool perCell) : m_perCell(perCell) { update(numCellI, numCellJ); }

  MxIToIjk(MxTriplet counts, MiMeshIjk::StorageLayout layout) : m_perCell(true) { update(counts, layout); }

  // I fastest, then J, then K: the node numbering of the structured geometry adaptors.
  void update(size_t numCellI, size_t numCellJ) { update(MxTriplet(numCellI, numCellJ, 1), MiMeshIjk::LAYOUT_KJI); }

  // Keeps the cell/node choice made at construction.
  void update(MxTriplet counts, MiMeshIjk::StorageLayout layout)
  {
    const size_t extra = m_perCell ? 0 : 1;
    const size_t n[3] = {counts.getI() + extra, counts.getJ() + extra, counts.getK() + extra};
    m_numI = n[0];
    m_numIxJ = n[0] * n[1];
    mxComputeIjkStrides(n, layout, m_factor, m_dimensionLayout);
  }

  MxTriplet getIjk(size_t id) const
  {
    size_t ijk[3];
    split(id, ijk);
    return MxTriplet(ijk[0], ijk[1], ijk[2]);
  }

  void getIjk(size_t id, size_t& i, size_t& j, size_t& k) const
  {
    size_t ijk[3];
    split(id, ijk);
    i = ijk[0];
    j = ijk[1];
    k = ijk[2];
  }

  size_t getNumI() const { return m_numI; }
  size_t getNumIxJ() const { return m_numIxJ; }

private:
  // The fastest stride is 1 by construction. The others are 0 over an empty extent: that
  // component is then 0 and the whole id passes on to the faster ones.
  void split(size_t id, size_t ijk[3]) const
  {
    const MiMesh::Dimension slowest = m_dimensionLayout[0];
    const MiMesh::Dimension middle = m_dimensionLayout[1];
    const MiMesh::Dimension fastest = m_dimensionLayout[2];
    const size_t slowStride = m_factor[slowest];
    const size_t midStride = m_factor[middle];
    ijk[slowest] = slowStride ? id / slowStride : 0;
    const size_t r = slowStride ? id % slowStride : id;
    ijk[middle] = midStride ? r / midStride : 0;
    ijk[fastest] = midStride ? r % midStride : r;
  }

  bool m_perCell;
  size_t m_factor[3];
  MiMesh::Dimension m_dimensionLayout[3];
  size_t m_numI;
  size_t m_numIxJ;
};

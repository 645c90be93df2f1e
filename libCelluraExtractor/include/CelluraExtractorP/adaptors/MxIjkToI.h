#pragma once

#include <CelluraExtractorP/adaptors/MxIjkStrides.h>

// Position (i, j, k) of a structured grid to flat index, for any storage layout. A node-based
// converter is given cell counts and numbers nodes (each count plus one).
class MxIjkToI
{
public:
  // Cell-based; the counts are used as they are.
  MxIjkToI(const MxTriplet& counts, MiMeshIjk::StorageLayout layout) : m_perCell(true) { update(counts, layout); }

  // 2-D form: the flat index of (i, j) is i + j * nI.
  MxIjkToI(size_t numCellI, size_t numCellJ, bool perCell) : m_layout(MiMeshIjk::LAYOUT_KJI), m_perCell(perCell)
  {
    update(numCellI, numCellJ);
  }

  void update(size_t numCellI, size_t numCellJ) { update(MxTriplet(numCellI, numCellJ, 0), MiMeshIjk::LAYOUT_KJI); }

  // Keeps the cell/node choice made at construction.
  void update(const MxTriplet& counts, MiMeshIjk::StorageLayout layout)
  {
    m_layout = layout;
    const size_t extra = m_perCell ? 0 : 1;
    const size_t n[3] = {counts.getI() + extra, counts.getJ() + extra, counts.getK() + extra};
    MiMesh::Dimension order[3];
    mxComputeIjkStrides(n, layout, m_factor, order);
  }

  size_t getI(size_t i, size_t j, size_t k) const { return i * m_factor[0] + j * m_factor[1] + k * m_factor[2]; }
  size_t getI(const MxTriplet& ijk) const { return getI(ijk.getI(), ijk.getJ(), ijk.getK()); }

  // Steps shift entries (negative: back) along d from the flat index id.
  size_t move(size_t id, MiMesh::Dimension d, int shift) const
  {
    return id + static_cast<size_t>(static_cast<long long>(shift)) * m_factor[d];
  }

  MiMeshIjk::StorageLayout getLayout() const { return m_layout; }

private:
  MiMeshIjk::StorageLayout m_layout;
  size_t m_factor[3];
  bool m_perCell;
};

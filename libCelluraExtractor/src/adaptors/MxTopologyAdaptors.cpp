#include <CelluraExtractorP/adaptors/MxTopologyAdaptors.h>

void MxVolumeTopologyExplicitIjk::getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2,
                                                     size_t& n3, size_t& n4, size_t& n5, size_t& n6, size_t& n7) const
{
  const size_t row = m_topoIjk.getNumCellsI() + 1;
  const size_t layer = row * (m_topoIjk.getNumCellsJ() + 1);
  const size_t base = i + j * row + k * layer;
  n0 = base;
  n1 = base + 1;
  n2 = base + row + 1;
  n3 = base + row;
  n4 = base + layer;
  n5 = base + layer + 1;
  n6 = base + layer + row + 1;
  n7 = base + layer + row;
}

size_t MxVolumeTopologyExplicitIjk::getEndNodeId() const
{
  return (m_topoIjk.getNumCellsI() + 1) * (m_topoIjk.getNumCellsJ() + 1) * (m_topoIjk.getNumCellsK() + 1);
}

const MiVolumeCell* MxVolumeTopologyExplicitIjk::getCell(size_t i, size_t j, size_t k) const
{
  size_t n[8];
  getCellNodeIndices(i, j, k, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  MxHexahedronCellImplicit& cell = m_hexaCell.local();
  cell.setNodeIds(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  return &cell;
}

const MxHexahedronCell* MxHexahedronTopologyExplicitIjk::getCell(size_t i, size_t j, size_t k) const
{
  MxHexahedronCell& cell = m_hexaCell.local();
  m_topo.getCellNodeIndices(i, j, k, cell.nodeId(0), cell.nodeId(1), cell.nodeId(2), cell.nodeId(3), cell.nodeId(4),
                            cell.nodeId(5), cell.nodeId(6), cell.nodeId(7));
  return &cell;
}

bool MxVolumeTopologyExplicitIFromIjk::isDead(size_t id) const
{
  size_t i, j, k;
  getIjk(id, i, j, k);
  return MxVolumeTopologyExplicitIjk::isDead(i, j, k);
}

const MiVolumeCell* MxVolumeTopologyExplicitIFromIjk::getCell(size_t id) const
{
  size_t i, j, k;
  getIjk(id, i, j, k);
  return MxVolumeTopologyExplicitIjk::getCell(i, j, k);
}

const MiVolumeCell* MxVolumeTopologyExplicitIFromHexaIjk::getCell(size_t id) const
{
  size_t i, j, k;
  getIjk(id, i, j, k);
  return m_topoIjk.getCell(i, j, k);
}

bool MxSurfaceTopologyExplicitIFromIj::isDead(size_t id) const
{
  size_t i, j;
  getIj(id, i, j);
  return m_topoIj.isDead(i, j);
}

const MiSurfaceCell* MxSurfaceTopologyExplicitIFromIj::getCell(size_t id) const
{
  size_t i, j;
  getIj(id, i, j);
  return getCell(i, j);
}

const MiSurfaceCell* MxSurfaceTopologyExplicitIFromIj::getCell(size_t i, size_t j) const
{
  const size_t q = i + j * (m_numI + 1);
  MxQuadrangleCellImplicit& cell = m_quadCell.local();
  cell.setNodeIds(q, q + 1, q + m_numI + 2, q + m_numI + 1);
  return &cell;
}

const MiLineCell* MxLineTopologyExplicitIFromImplicit::getCell(size_t id) const
{
  MxLineCellImplicit& cell = m_lineCell.local();
  cell.setNodeIds(id, id + 1);
  return &cell;
}

#pragma once

#include <CelluraExtractorP/adaptors/MxIToIj.h>
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraExtractorP/adaptors/MxPerThreadCell.h>
#include <CelluraExtractorP/cells/MxHexahedronCellImplicit.h>
#include <CelluraExtractorP/cells/MxSurfaceCellsImplicit.h>
#include <CelluraNexo/mesh/topology/MiHexahedronTopologyExplicitIjk.h>
#include <CelluraNexo/mesh/topology/MiLineTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiSurfaceTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiTopologyIj.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

// Structured topologies seen through the explicit topology interfaces. Whatever layout the application
// reports, cells and nodes are numbered I fastest, then J, then K: volume cell (i, j, k) has id
// i + j nI + k nI nJ and node (a, b, c) id a + b (nI + 1) + c (nI + 1)(nJ + 1). The adaptors keep a
// reference to the application's topology, answer its time stamp, and cache the counts that only
// update() refreshes. Each calling thread gets a cell of its own from getCell.

// Hexahedra of an IJK topology with computed node ids.
class MxVolumeTopologyExplicitIjk : public MiHexahedronTopologyExplicitIjk
{
public:
  explicit MxVolumeTopologyExplicitIjk(const MiTopologyIjk& topology) : m_topoIjk(topology) {}

  size_t getTimeStamp() const override { return m_topoIjk.getTimeStamp(); }
  bool hasDeadCells() const override { return m_topoIjk.hasDeadCells(); }
  size_t getNumCellsI() const override { return m_topoIjk.getNumCellsI(); }
  size_t getNumCellsJ() const override { return m_topoIjk.getNumCellsJ(); }
  size_t getNumCellsK() const override { return m_topoIjk.getNumCellsK(); }
  bool isDead(size_t i, size_t j, size_t k) const override { return m_topoIjk.isDead(i, j, k); }
  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override;
  size_t getEndNodeId() const override;

  // The hexahedron (i, j, k), with the node ids of the virtual getCellNodeIndices.
  const MiVolumeCell* getCell(size_t i, size_t j, size_t k) const;

private:
  const MiTopologyIjk& m_topoIjk;
  MxPerThreadCell<MxHexahedronCellImplicit> m_hexaCell;
};

// Hexahedra of an explicit IJK hexahedron topology, with the application's node ids.
class MxHexahedronTopologyExplicitIjk : public MxVolumeTopologyExplicitIjk
{
public:
  explicit MxHexahedronTopologyExplicitIjk(const MiHexahedronTopologyExplicitIjk& topology)
    : MxVolumeTopologyExplicitIjk(topology), m_topo(topology)
  {
  }

  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    m_topo.getCellNodeIndices(i, j, k, n0, n1, n2, n3, n4, n5, n6, n7);
  }
  size_t getEndNodeId() const override { return m_topo.getEndNodeId(); }

  const MxHexahedronCell* getCell(size_t i, size_t j, size_t k) const;

private:
  const MiHexahedronTopologyExplicitIjk& m_topo;
  MxPerThreadCell<MxHexahedronCell> m_hexaCell;
};

// The hexahedra of an IJK topology by flat cell id.
class MxVolumeTopologyExplicitIFromIjk : public MiVolumeTopologyExplicitI,
                                         public MxVolumeTopologyExplicitIjk,
                                         public MxIToIjk
{
public:
  explicit MxVolumeTopologyExplicitIFromIjk(const MiTopologyIjk& topology)
    : MxVolumeTopologyExplicitIjk(topology), MxIToIjk(topology.getNumCellsI(), topology.getNumCellsJ(), true)
  {
  }

  size_t getTimeStamp() const override { return MxVolumeTopologyExplicitIjk::getTimeStamp(); }
  bool hasDeadCells() const override { return MxVolumeTopologyExplicitIjk::hasDeadCells(); }
  size_t getNumCells() const override { return getNumIxJ() * getNumCellsK(); }
  bool isDead(size_t id) const override;
  using MxVolumeTopologyExplicitIjk::isDead;
  const MiVolumeCell* getCell(size_t id) const override;
  using MxVolumeTopologyExplicitIjk::getCell;
  size_t getEndNodeId() const override { return MxVolumeTopologyExplicitIjk::getEndNodeId(); }
  size_t getBeginNodeId() const override { return 0; }

  // Rebuilds the flat-id converter from the input's current counts.
  virtual void update() { MxIToIjk::update(getNumCellsI(), getNumCellsJ()); }

protected:
  std::ostream& toStream(std::ostream& s) const override { return MiVolumeTopologyExplicitI::toStream(s); }
};

// The hexahedra of an explicit IJK hexahedron topology by flat cell id, with the application's node ids.
class MxVolumeTopologyExplicitIFromHexaIjk : public MxVolumeTopologyExplicitIFromIjk
{
public:
  explicit MxVolumeTopologyExplicitIFromHexaIjk(const MiHexahedronTopologyExplicitIjk& topology)
    : MxVolumeTopologyExplicitIFromIjk(topology), m_topoIjk(topology)
  {
  }

  const MiVolumeCell* getCell(size_t id) const override;
  using MxVolumeTopologyExplicitIFromIjk::getCell;
  size_t getEndNodeId() const override { return m_topoIjk.getEndNodeId(); }

private:
  MxHexahedronTopologyExplicitIjk m_topoIjk;
};

// The quadrangles of an IJ topology by flat cell id i + j nI.
class MxSurfaceTopologyExplicitIFromIj : public MiSurfaceTopologyExplicitI, public MiTopologyIj, public MxIToIj
{
public:
  explicit MxSurfaceTopologyExplicitIFromIj(const MiTopologyIj& topology)
    : MxIToIj(topology.getNumCellsI(), true), m_numI(topology.getNumCellsI()), m_numJ(topology.getNumCellsJ()),
      m_topoIj(topology)
  {
  }

  size_t getTimeStamp() const override { return m_topoIj.getTimeStamp(); }
  bool hasDeadCells() const override { return m_topoIj.hasDeadCells(); }
  size_t getNumCells() const override { return m_numI * m_numJ; }
  bool isDead(size_t id) const override;
  // The IJ face reports no dead cell.
  bool isDead(size_t, size_t) const override { return false; }
  const MiSurfaceCell* getCell(size_t id) const override;
  // 0 without cells, else one node more than cells along each row and column.
  size_t getEndNodeId() const override { return getNumCells() == 0 ? 0 : getNumCells() + m_numI + m_numJ + 1; }
  size_t getBeginNodeId() const override { return 0; }

  virtual const MiSurfaceCell* getCell(size_t i, size_t j) const;
  size_t getNumCellsI() const override { return m_numI; }
  size_t getNumCellsJ() const override { return m_numJ; }

  void update()
  {
    m_numJ = m_topoIj.getNumCellsJ();
    m_numI = m_topoIj.getNumCellsI();
    MxIToIj::update(m_numI);
  }

protected:
  std::ostream& toStream(std::ostream& s) const override { return MiSurfaceTopologyExplicitI::toStream(s); }

private:
  size_t m_numI;
  size_t m_numJ;
  const MiTopologyIj& m_topoIj;
  MxPerThreadCell<MxQuadrangleCellImplicit> m_quadCell;
};

// The segments (id, id + 1) of an implicit line topology.
class MxLineTopologyExplicitIFromImplicit : public MiLineTopologyExplicitI
{
public:
  explicit MxLineTopologyExplicitIFromImplicit(const MiTopologyI& topology) : m_topo(topology) { update(); }

  size_t getTimeStamp() const override { return m_topo.getTimeStamp(); }
  bool hasDeadCells() const override { return m_topo.hasDeadCells(); }
  size_t getNumCells() const override { return m_topo.getNumCells(); }
  bool isDead(size_t id) const override { return m_topo.isDead(id); }
  const MiLineCell* getCell(size_t id) const override;
  size_t getEndNodeId() const override { return m_numPoints; }

  void update()
  {
    const size_t count = m_topo.getNumCells();
    m_numPoints = count == 0 ? 0 : count + 1;
  }

private:
  const MiTopologyI& m_topo;
  size_t m_numPoints = 0;
  MxPerThreadCell<MxLineCellImplicit> m_lineCell;
};

#pragma once

#include <CelluraExtractorP/containers/MxPool.h>
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeLineCell.h>
#include <CelluraExtractorP/extrmesh/cell/MePyramidCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeTetrahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeWedgeCell.h>
#include <CelluraExtractorP/extrmesh/topology/MePolygonSet.h>

#include <memory>
#include <vector>

// The topologies a tessellator writes straight sub-cells into, with node ids of the tessellated
// geometry; after each input cell, assignNonTessellatedCellIndex tags the sub-cells added for it.

// Two-node segments, three buffer entries each.
class MeTessellatedLineTopologyI : virtual public MeWLineTopologyExplicitI,
                                   virtual public MeTessellatedCellSet,
                                   public MeBufferCellSet<size_t>
{
public:
  MeTessellatedLineTopologyI() = default;
  // Cells of its own over its own node list.
  MeTessellatedLineTopologyI(const MeTessellatedLineTopologyI& other);

  // numNodes - 1 segments between consecutive nodes.
  void addPolyline(size_t numNodes, const size_t* nodeIds) override;
  void setCell(size_t id, size_t firstCoordId) override;

  size_t getNumCells() const override { return nodeIds().size() / 3; }
  const MeXLineCell* getCell(size_t i) const override { return m_cells[i].get(); }
  size_t getEndNodeId() const override { return m_endNodeId; }
  size_t getBeginNodeId() const override { return 0; }
  const MxCpuBuffer<int>* getBuffer() const override { return MeBufferCellSet<size_t>::getBuffer(); }
  void clear() override;
  void finishEditing() override;
  void reserveCells(size_t numCells) override;

private:
  size_t getNumAddedCells() const override { return nodeIds().size() / 3; }
  std::ostream& toStream(std::ostream& s) const override { return MiLineTopologyExplicitI::toStream(s); }
  void raiseEnd(size_t id) { m_endNodeId = std::max(m_endNodeId, id + 1); }

  std::vector<std::unique_ptr<MeXTessellationEdgeCell>> m_cells;
};

// Polygons: the polygon set, filled by the tessellator.
class MeTessellatedSurfaceTopologyI : virtual public MeWSurfaceTopologyExplicitI,
                                      virtual public MeTessellatedCellSet,
                                      public MePolygonSet<size_t>
{
public:
  MeTessellatedSurfaceTopologyI() = default;
  MeTessellatedSurfaceTopologyI(const MeTessellatedSurfaceTopologyI& other)
    : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MePolygonSet<size_t>(other)
  {
  }

  // The input cell comes from assignNonTessellatedCellIndex.
  void addPolygon(size_t numNodes, const size_t* nodeIds) override;
  // For a finished topology: polygon id gets consecutive nodes from firstCoordId on.
  void setCell(size_t id, size_t firstCoordId) override;
  using MePolygonSet<size_t>::addPolygon;
  using MePolygonSet<size_t>::getCell;
  size_t getEndNodeId() const override { return m_endNodeId; }
  void finishEditing() override { MePolygonSet<size_t>::finishEditing(); }
  void startEditing() override { MePolygonSet<size_t>::startEditing(); }

private:
  size_t getNumAddedCells() const override { return getNumAddedPolygons(); }
};

// Tetrahedra, pyramids, wedges and hexahedra from pools reused between tessellations.
class MeTessellatedVolumeTopologyI : virtual public MeWVolumeTopologyExplicitI, public MeTessellatedCellSet
{
public:
  MeTessellatedVolumeTopologyI();

  void addTetrahedron(const size_t* nodeIds) override { add(m_tetraPool, nodeIds); }
  void addPyramid(const size_t* nodeIds) override { add(m_pyramidPool, nodeIds); }
  void addWedge(const size_t* nodeIds) override { add(m_wedgePool, nodeIds); }
  void addHexahedron(const size_t* nodeIds) override { add(m_hexaPool, nodeIds); }
  // Not supported: cell scaling runs on surface and line meshes only.
  void setCell(size_t id, size_t firstCoordId) override;

  size_t getNumCells() const override { return m_cells.size(); }
  const MeXVolumeCell* getCell(size_t id) const override { return m_cells[id]; }
  size_t getBeginNodeId() const override { return m_beginNodeId; }
  size_t getEndNodeId() const override { return m_endNodeId; }
  // Keeps the pools' memory.
  void startEditing() override;
  // Releases the pools' memory.
  void clear() override;
  void finishEditing() override;
  void reserve(size_t numTetra, size_t numPyramid, size_t numWedge, size_t numHexa);

private:
  template <typename _Cell>
  void add(MxPool<_Cell>& pool, const size_t* nodeIds)
  {
    setBounds(nodeIds, _Cell::NUM_NODES);
    _Cell& cell = pool.checkAndGet();
    cell.assignNodeIndices(nodeIds);
    m_cells.push_back(&cell);
  }
  void setBounds(const size_t* nodeIds, size_t numNodes);
  void restart();
  std::ostream& toStream(std::ostream& s) const override { return MiVolumeTopologyExplicitI::toStream(s); }

  std::vector<MeXVolumeCell*> m_cells;
  MxPool<MeTetrahedronCell> m_tetraPool;
  MxPool<MePyramidCell> m_pyramidPool;
  MxPool<MeWedgeCell> m_wedgePool;
  MxPool<MeHexahedronCell> m_hexaPool;
  size_t m_beginNodeId = 0;
};

// Segments tessellated from an extracted line topology: the input cell of a segment is asked of that
// topology, so it names a cell of the application's mesh.
class MeTessellatedXLineTopologyI : public MeTessellatedLineTopologyI, public MeTopologyIFromXTopology<MeXTopologyI>
{
public:
  explicit MeTessellatedXLineTopologyI(const MeXLineTopologyExplicitI& extractedTopology)
    : MeTopologyIFromXTopology<MeXTopologyI>(extractedTopology)
  {
  }
  MeTessellatedXLineTopologyI(const MeTessellatedXLineTopologyI& other)
    : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MeTessellatedLineTopologyI(other),
      MeTopologyIFromXTopology<MeXTopologyI>(other.m_extractedTopology)
  {
  }
};

// Polygons tessellated from an extracted surface topology (cell extraction, skins), mapped through it.
class MeTessellatedXSurfaceTopologyI : public MeTessellatedSurfaceTopologyI,
                                       public MeTopologyIFromXTopology<MeXTopologyI>
{
public:
  explicit MeTessellatedXSurfaceTopologyI(const MeXSurfaceTopologyExplicitI& extractedTopology)
    : MeTopologyIFromXTopology<MeXTopologyI>(extractedTopology)
  {
  }
  MeTessellatedXSurfaceTopologyI(const MeTessellatedXSurfaceTopologyI& other)
    : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MeTessellatedSurfaceTopologyI(other),
      MeTopologyIFromXTopology<MeXTopologyI>(other.m_extractedTopology)
  {
  }
};

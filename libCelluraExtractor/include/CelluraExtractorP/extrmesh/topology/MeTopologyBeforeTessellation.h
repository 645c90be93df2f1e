#pragma once

#include <CelluraExtractorP/adaptors/extrmesh/MeXLineCellAdaptor.h>
#include <CelluraExtractorP/extrmesh/MeXTopology.h>
#include <CelluraExtractorP/extrmesh/cell/MeXSurfaceCellBeforeTessellation.h>
#include <CelluraExtractorP/extrmesh/cell/MxLineCellBeforeTessellation.h>
#include <CelluraExtractorP/extrmesh/topology/MeLineCellsSet.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Light topologies that list cells, facets or edges of an input topology for a tessellator, without
// copying or renumbering nodes: startEditing(n), add, finishEditing, then read. Each keeps the input
// cell of every cell it lists.
class MeTopologyBeforeTessellationI : virtual public MiTopologyI
{
public:
  MeTopologyBeforeTessellationI() : m_timeStamp(MxTimeStamp::getTimeStamp()) {}
  size_t getTimeStamp() const override { return m_timeStamp; }
  void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }

  virtual void startEditing(size_t numCells) = 0;
  virtual void finishEditing() = 0;
  virtual void clear() = 0;
  virtual void addCell(size_t cellId) = 0;

private:
  size_t m_timeStamp;
};

// Surface cells before tessellation: the input cell of cell id is its I index.
class MeSurfaceTopologyBeforeTessellationI : virtual public MeXSurfaceTopologyExplicitI
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  const MeXSurfaceCellBeforeTessellation* getCell(size_t id) const override = 0;
  bool hasInputCellMapping() const override { return true; }
  size_t getInputCellIdI(size_t id) const override { return getCell(id)->getInputCellId(); }
  size_t getInputCellIdJ(size_t) const override { return UNDEFINED_ID; }
  size_t getInputCellIdK(size_t) const override { return UNDEFINED_ID; }
  const SoBufferObject* getBuffer() const override { return nullptr; }
};

// Chosen cells of an input surface topology.
class MeCellTopologyBeforeTessellationIFromSurface : public MeSurfaceTopologyBeforeTessellationI,
                                                     public MeTopologyBeforeTessellationI
{
public:
  explicit MeCellTopologyBeforeTessellationIFromSurface(const MiSurfaceTopologyExplicitI& inputTopology)
    : m_inputTopology(inputTopology)
  {
  }

  size_t getTimeStamp() const override { return MeTopologyBeforeTessellationI::getTimeStamp(); }
  size_t getNumCells() const override { return m_cells.size(); }
  const MeXSurfaceCellBeforeTessellation* getCell(size_t id) const override { return m_cells[id].get(); }
  size_t getEndNodeId() const override { return 0; }

  void startEditing(size_t numCells) override
  {
    clear();
    m_cells.reserve(numCells);
  }
  void addCell(size_t cellId) override
  {
    m_cells.push_back(std::make_unique<MeXSurfaceCellBeforeTessellationFromSurface>(m_inputTopology, cellId));
  }
  void finishEditing() override {}
  void clear() override
  {
    m_cells.clear();
    touch();
  }

private:
  const MiSurfaceTopologyExplicitI& m_inputTopology;
  std::vector<std::unique_ptr<MeXSurfaceCellBeforeTessellation>> m_cells;
};

// Facets of input volume cells: all facets of chosen cells, or an explicit list of (cell, facet).
class MeSurfaceTopologyBeforeTessellationIFromVolume : public MeSurfaceTopologyBeforeTessellationI,
                                                       public MeTopologyBeforeTessellationI
{
public:
  explicit MeSurfaceTopologyBeforeTessellationIFromVolume(const MiVolumeTopologyExplicitI& inputTopology)
    : m_inputTopology(inputTopology)
  {
  }

  size_t getTimeStamp() const override { return MeTopologyBeforeTessellationI::getTimeStamp(); }
  size_t getNumCells() const override { return m_inputFaceList.size(); }
  // One facet cell, re-aimed by every call.
  const MeXSurfaceCellBeforeTessellationFromVolume* getCell(size_t id) const override
  {
    m_cell.set(m_inputTopology, m_inputFaceList[id].first, m_inputFaceList[id].second);
    return &m_cell;
  }
  size_t getInputCellIdI(size_t id) const override { return m_inputFaceList[id].first; }
  size_t getEndNodeId() const override { return m_inputTopology.getEndNodeId(); }

  void startEditing(size_t numCells) override
  {
    clear();
    m_inputFaceList.reserve(numCells);
  }
  void addCell(size_t cellId) override
  {
    const size_t numFacets = m_inputTopology.getCell(cellId)->getNumFacets();
    for (size_t f = 0; f < numFacets; ++f)
      m_inputFaceList.emplace_back(cellId, f);
  }
  void finishEditing() override {}
  void clear() override
  {
    m_inputFaceList.clear();
    touch();
  }
  void resize(size_t numCells)
  {
    m_inputFaceList.resize(numCells, {0, 0});
    touch();
  }
  void setFace(size_t i, size_t cellId, size_t faceId) { m_inputFaceList[i] = {cellId, faceId}; }

private:
  const MiVolumeTopologyExplicitI& m_inputTopology;
  std::vector<std::pair<size_t, size_t>> m_inputFaceList;
  mutable MeXSurfaceCellBeforeTessellationFromVolume m_cell;
};

// Edges of chosen input surface cells, each corner-to-corner stretch of a cell's boundary one edge
// cell (with its mid-edge nodes for higher-order cells). What happens to an edge that two cells share
// is the kind's choice (onSharedEdge). Cell ids follow the order in which edges were first kept.
class MeLineTopologyBeforeTessellationIFromSurface : public MeXLineTopologyExplicitI
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  ~MeLineTopologyBeforeTessellationIFromSurface() override;

  size_t getTimeStamp() const override { return m_timeStamp; }
  void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }
  size_t getNumCells() const override { return m_cells.size(); }
  const MeXLineCell* getCell(size_t id) const override { return m_cells[id]; }
  size_t getEndNodeId() const override { return 0; }
  bool hasInputCellMapping() const override { return true; }
  size_t getInputCellIdI(size_t id) const override { return m_cells[id]->getCellIndex(); }
  size_t getInputCellIdJ(size_t) const override { return UNDEFINED_ID; }
  size_t getInputCellIdK(size_t) const override { return UNDEFINED_ID; }
  const SoBufferObject* getBuffer() const override { return nullptr; }

  virtual void startEditing(size_t numCells);
  virtual void finishEditing();
  virtual void clear();
  virtual void addEdges(size_t cellId);

protected:
  explicit MeLineTopologyBeforeTessellationIFromSurface(const MiSurfaceTopologyExplicitI& inputTopology);

  // Whether the present edge leaves the table when an equal candidate arrives (the candidate is
  // dropped either way).
  virtual bool removeOnSharedEdge(const MxLineCellBeforeTessellation& present,
                                  const MxLineCellBeforeTessellation& candidate) const = 0;

private:
  using Key = std::pair<int, int>;

  void addEdge(MxLineCellBeforeTessellation* candidate);
  void addOuterEdges(const MiSurfaceCell& cell, size_t cellId, const std::vector<size_t>& triangles);

  const MiSurfaceTopologyExplicitI& m_inputTopology;
  std::vector<MxLineCellBeforeTessellation*> m_cells;
  std::vector<MxLineCellBeforeTessellation*> m_pending; // null where an edge was removed
  std::map<Key, size_t> m_pendingIndex;
  MeSortedLineCellsSet m_sortedOuterEdges;
  size_t m_timeStamp;
};

// Every distinct edge once, with the first cell that produced it.
class MeSurfaceEdgesTopologyBeforeTessellationI : public MeLineTopologyBeforeTessellationIFromSurface
{
public:
  explicit MeSurfaceEdgesTopologyBeforeTessellationI(const MiSurfaceTopologyExplicitI& inputTopology)
    : MeLineTopologyBeforeTessellationIFromSurface(inputTopology)
  {
  }

protected:
  bool removeOnSharedEdge(const MxLineCellBeforeTessellation&, const MxLineCellBeforeTessellation&) const override
  {
    return false;
  }
};

// The edges that no second cell shares; an edge listed twice by one cell stays once.
class MeSurfaceOutlineTopologyBeforeTessellationI : public MeLineTopologyBeforeTessellationIFromSurface
{
public:
  explicit MeSurfaceOutlineTopologyBeforeTessellationI(const MiSurfaceTopologyExplicitI& inputTopology)
    : MeLineTopologyBeforeTessellationIFromSurface(inputTopology)
  {
  }

protected:
  bool removeOnSharedEdge(const MxLineCellBeforeTessellation& present,
                          const MxLineCellBeforeTessellation& candidate) const override
  {
    return present.getCellIndex() != candidate.getCellIndex();
  }
};

// The edges of an extracted surface: the input cell of an edge is the one of the surface cell that
// produced it.
class MeXSurfaceEdgesTopologyBeforeTessellationI : public MeSurfaceEdgesTopologyBeforeTessellationI
{
public:
  explicit MeXSurfaceEdgesTopologyBeforeTessellationI(const MeXSurfaceTopologyExplicitI& inputTopology)
    : MeSurfaceEdgesTopologyBeforeTessellationI(inputTopology), m_extractedTopology(inputTopology)
  {
  }

  size_t getInputCellIdI(size_t id) const override
  {
    return m_extractedTopology.getInputCellIdI(MeSurfaceEdgesTopologyBeforeTessellationI::getInputCellIdI(id));
  }

private:
  const MeXTopologyI& m_extractedTopology;
};

// The outline of an extracted surface: an edge goes when it is shared by cells coming from different
// input cells (on a skin, edges between faces of one volume cell stay).
class MeXSurfaceOutlineTopologyBeforeTessellationI : public MeSurfaceOutlineTopologyBeforeTessellationI
{
public:
  explicit MeXSurfaceOutlineTopologyBeforeTessellationI(const MeXSurfaceTopologyExplicitI& inputTopology)
    : MeSurfaceOutlineTopologyBeforeTessellationI(inputTopology), m_extractedTopology(inputTopology)
  {
  }

  size_t getInputCellIdI(size_t id) const override
  {
    return m_extractedTopology.getInputCellIdI(MeSurfaceOutlineTopologyBeforeTessellationI::getInputCellIdI(id));
  }

protected:
  bool removeOnSharedEdge(const MxLineCellBeforeTessellation& present,
                          const MxLineCellBeforeTessellation& candidate) const override
  {
    return m_extractedTopology.getInputCellIdI(present.getCellIndex()) !=
           m_extractedTopology.getInputCellIdI(candidate.getCellIndex());
  }

private:
  const MeXTopologyI& m_extractedTopology;
};

// Chosen cells of an input line topology, by id; one adaptor cell, re-aimed by every getCell.
class MeLineTopologyBeforeTessellationIFromLine : virtual public MeXLineTopologyExplicitI,
                                                  public MeTopologyBeforeTessellationI
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  explicit MeLineTopologyBeforeTessellationIFromLine(const MiLineTopologyExplicitI& inputTopology)
    : m_inputTopology(inputTopology)
  {
  }

  size_t getTimeStamp() const override { return MeTopologyBeforeTessellationI::getTimeStamp(); }
  size_t getNumCells() const override { return m_inputCellIds.size(); }
  const MeXLineCell* getCell(size_t id) const override
  {
    m_cell.set(m_inputTopology.getCell(m_inputCellIds[id]));
    return &m_cell;
  }
  size_t getBeginNodeId() const override { return m_inputTopology.getBeginNodeId(); }
  size_t getEndNodeId() const override { return m_inputTopology.getEndNodeId(); }
  bool hasInputCellMapping() const override { return !m_inputCellIds.empty(); }
  size_t getInputCellIdI(size_t id) const override { return m_inputCellIds[id]; }
  size_t getInputCellIdJ(size_t) const override { return UNDEFINED_ID; }
  size_t getInputCellIdK(size_t) const override { return UNDEFINED_ID; }
  const SoBufferObject* getBuffer() const override { return nullptr; }

  void startEditing(size_t numCells) override
  {
    clear();
    m_inputCellIds.reserve(numCells);
  }
  void addCell(size_t cellId) override { m_inputCellIds.push_back(cellId); }
  void finishEditing() override {}
  void clear() override
  {
    m_inputCellIds.clear();
    touch();
  }

private:
  const MiLineTopologyExplicitI& m_inputTopology;
  std::vector<size_t> m_inputCellIds;
  mutable MeXLineCellAdaptor m_cell;
};

#pragma once

#include <CelluraExtractorP/containers/MxPool.h>
#include <CelluraExtractorP/extrmesh/cell/MeLineCell.h>
#include <CelluraExtractorP/extrmesh/topology/MeCellSet.h>

#include <list>
#include <vector>

// Edges in the order they are added, three buffer entries each (two node ids and -1); the end node id
// follows the edges. Cells exist after finishEditing.
class MeLineCellsSet : public MeBufferCellSet<size_t>, virtual public MeXLineTopologyExplicitI
{
public:
  MeLineCellsSet() = default;
  // No dead edges in the copy; its cells are its own.
  MeLineCellsSet(const MeLineCellsSet& other);

  size_t getNumCells() const override { return m_cells.size(); }
  const MeLineCell* getCell(size_t id) const override { return &m_cells[id]; }
  bool hasDeadCells() const override { return !m_deadFlags.empty(); }
  bool isDead(size_t cellId) const override { return cellId < m_deadFlags.size() && m_deadFlags[cellId]; }
  void setAsDead(size_t cellId);

  virtual bool addEdge(size_t firstNodeId, size_t secondNodeId, size_t inputCellId);
  void finishEditing() override;
  void clear() override;
  void reserveCells(size_t n) override;
  // Appends other's living edges, node ids shifted by this set's end node id; cells follow at
  // finishEditing.
  void append(const MeLineCellsSet& other);

  size_t getEndNodeId() const override { return m_endNodeId; }
  size_t getBeginNodeId() const override { return 0; }
  const MxCpuBuffer<int>* getBuffer() const override { return MeBufferCellSet<size_t>::getBuffer(); }
  std::ostream& toStream(std::ostream& s) const override { return MiLineTopologyExplicitI::toStream(s); }

private:
  std::vector<MeLineCell> m_cells;
  std::vector<bool> m_deadFlags;
};

// Edges added in any order and orientation are chained into polylines while they arrive; polylines
// whose ends meet are joined at finishEditing, and the set then lists the edges polyline by polyline,
// each edge starting where the previous one ended.
class MeSortedLineCellsSet : public MeLineCellsSet
{
public:
  MeSortedLineCellsSet();
  MeSortedLineCellsSet(const MeSortedLineCellsSet& other);

  bool addEdge(size_t firstNodeId, size_t secondNodeId, size_t inputCellId) override;
  void finishEditing() override;
  void clear() override;
  void reserveCells(size_t n) override;

protected:
  using Polyline = std::list<MxIndexedLineCell*>;

  bool pushBackEdge(Polyline& line, size_t a, size_t b, size_t id);
  bool pushFrontEdge(Polyline& line, size_t a, size_t b, size_t id);
  // line1 receives line2's edges (line2 reversed first when their ends face the same way).
  bool merge(Polyline& line1, Polyline& line2);

private:
  MxIndexedLineCell* newEdge(size_t a, size_t b, size_t id);

  std::vector<Polyline> m_sortedLines;
  MxPool<MxIndexedLineCell> m_cellPool;
};

// A line set over the cells of another extracted line topology.
class MeLineCellSetFromXTopology : public MeLineCellsSet, public MeTopologyIFromXTopology<MeXTopologyI>
{
public:
  explicit MeLineCellSetFromXTopology(const MeXTopologyI& source) : MeTopologyIFromXTopology<MeXTopologyI>(source) {}
};

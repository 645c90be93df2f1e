#pragma once

#include <CelluraExtractorP/extrmesh/MeXLineCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeCell.h>

#include <memory>
#include <ostream>

// An edge of two node ids read through a pointer.
class MeLineCellBase : public MeCell, public virtual MeXLineCell
{
public:
  MeLineCellBase() = default;
  explicit MeLineCellBase(int* firstNode) : MeCell(firstNode) {}
  MeLineCellBase(const MeLineCellBase&) = default;

  size_t getNumNodes() const override { return 2; }
  size_t getNodeIndex(size_t n) const override { return MeCell::getNodeIndex(n); }
  double getLength(const MiGeometryI* geometry) const override;
  double getRelativeSize(const MiGeometryI* geometry) const override { return getLength(geometry); }
  // Clears weights.
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override { weights.clear(); }
  MbVec3d getIsoParametricCoord(size_t) const override { return MbVec3d(); }
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
  // " LineCell (a,b)", no line end.
  std::ostream& toStream(std::ostream& s) const override;
};

// An edge viewed in a line set's buffer.
class MeLineCell : public MeLineCellBase
{
public:
  MeLineCell() = default;
  MeLineCell(const MeLineCell&) = default;
  void set(int* firstNode) { m_nodeIds = firstNode; }
};

// An edge viewed in a tessellated line topology's buffer.
class MeXTessellationEdgeCell : public MeLineCellBase
{
public:
  explicit MeXTessellationEdgeCell(int* firstNode) : MeLineCellBase(firstNode) {}
};

// An edge owning its two ids, narrowed to 32 bits.
class MxLineCell : public MeLineCellBase
{
public:
  MxLineCell() : m_ids(new int[2]) { m_nodeIds = m_ids.get(); }
  MxLineCell(size_t firstNodeId, size_t secondNodeId) : MxLineCell() { setIndexValues(firstNodeId, secondNodeId); }
  MxLineCell(const MxLineCell& other) : MxLineCell() { *this = other; }
  MxLineCell& operator=(const MxLineCell& other)
  {
    m_ids[0] = other.m_ids[0];
    m_ids[1] = other.m_ids[1];
    return *this;
  }

  void setIndexValues(size_t firstNodeId, size_t secondNodeId)
  {
    m_ids[0] = static_cast<int>(firstNodeId);
    m_ids[1] = static_cast<int>(secondNodeId);
  }
  void swapNodeIds() { std::swap(m_ids[0], m_ids[1]); }

private:
  std::unique_ptr<int[]> m_ids;
};

// An edge with the index of the cell it comes from (all bits set: none).
class MxIndexedLineCell : public MxLineCell
{
public:
  MxIndexedLineCell() : MxLineCell(0, 0) {}
  MxIndexedLineCell(size_t firstNodeId, size_t secondNodeId, size_t index)
    : MxLineCell(firstNodeId, secondNodeId), m_index(index)
  {
  }
  MxIndexedLineCell(const MxIndexedLineCell&) = default;

  void setIndexValues(size_t firstNodeId, size_t secondNodeId, size_t index)
  {
    MxLineCell::setIndexValues(firstNodeId, secondNodeId);
    m_index = index;
  }
  size_t getCellIndex() const { return m_index; }

private:
  size_t m_index = ~size_t(0);
};

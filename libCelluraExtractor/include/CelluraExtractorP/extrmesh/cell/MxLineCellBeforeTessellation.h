#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeLineCell.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

#include <cstddef>
#include <vector>

// An edge of an input cell given by two of its local nodes: global ids, smaller first (compared as
// 32-bit signed values), so the edge seen from both neighbour cells is the same; the index is the
// input cell.
class MxLineCellBeforeTessellation : public MxIndexedLineCell
{
public:
  MxLineCellBeforeTessellation(const MiTopologyExplicitI& topology, size_t inputCellId, size_t localNodeId1,
                               size_t localNodeId2);

  // 3 x first + 7 x second in 32-bit signed arithmetic, widened with its sign.
  size_t computeHashCode() const;
};

// An edge of a higher-order input cell with every node along it, from corner to corner; nodes,
// parametric coordinates and weights are those of the input cell, read anew at each call; length and
// printing use the two end nodes.
class MxQLineCellBeforeTessellation : public MxLineCellBeforeTessellation
{
public:
  MxQLineCellBeforeTessellation(const MiTopologyExplicitI& topology, size_t inputCellId,
                                const std::vector<size_t>& localNodeIds);

  size_t getNumNodes() const override { return m_nodeMapping.size(); }
  size_t getNodeIndex(size_t n) const override;
  MbVec3d getIsoParametricCoord(size_t n) const override;
  // One weight per node of the edge: the input cell's weights of the mapped nodes.
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  // (0, 1), (1, 2), ... over the edge's own node positions.
  size_t getSubEdgeNodesIndex(std::vector<size_t>& edgeNodeIds) const override;

private:
  const MiCell* inputCell() const { return m_topology.getCell(getCellIndex()); }

  const MiTopologyExplicitI& m_topology;
  std::vector<size_t> m_nodeMapping;
};

#pragma once

#include <CelluraExtractorP/extrmesh/MeXLineCell.h>

// An application's cell seen as an extracted cell: every cell query goes to the input cell, which the
// adaptor refers to without owning; set() binds it before any query.
template <typename _XCellT, typename _InputCellT>
class MeXCellAdaptor : public _XCellT
{
public:
  void set(const _InputCellT* inputCell) { m_inputCell = inputCell; }

  size_t getNumNodes() const override { return m_inputCell->getNumNodes(); }
  size_t getNodeIndex(size_t node) const override { return m_inputCell->getNodeIndex(node); }
  double getRelativeSize(const MiGeometryI* geometry) const override { return m_inputCell->getRelativeSize(geometry); }
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override
  {
    m_inputCell->getWeight(ipcoord, weights);
  }
  MbVec3d getIsoParametricCoord(size_t nodeIndex) const override { return m_inputCell->getIsoParametricCoord(nodeIndex); }
  MbVec3d getCenter(const MiGeometryI& geometry) const override { return m_inputCell->getCenter(geometry); }
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override
  {
    return m_inputCell->isPointInsideCell(geometry, point, weights);
  }

protected:
  std::ostream& toStream(std::ostream& s) const override { return s << *m_inputCell; }

  const _InputCellT* m_inputCell = nullptr;
};

// An application's line cell as an extracted line cell; its length is that of its first two nodes.
class MeXLineCellAdaptor : public MeXCellAdaptor<MeXLineCell, MiLineCell>
{
public:
  size_t getSubEdgeNodesIndex(std::vector<size_t>& edgeNodeIds) const override
  {
    return m_inputCell->getSubEdgeNodesIndex(edgeNodeIds);
  }
  double getLength(const MiGeometryI* geometry) const override
  {
    return (geometry->getCoord(m_inputCell->getNodeIndex(1)) - geometry->getCoord(m_inputCell->getNodeIndex(0))).length();
  }
};

#pragma once

#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetI.h>
#include <CelluraExtractorP/extrmesh/geometry/MeXtractedGeometry.h>
#include <CelluraExtractorP/extrmesh/geometry/MxInterpolatedEdge.h>
#include <CelluraExtractorP/utils/MxHashTable.h>

#include <cassert>
#include <limits>
#include <memory>
#include <vector>

// The geometry of points created on input edges (isosurfaces, isolines, slices): each output node is
// an edge and a ratio along it, shared by every output cell that uses the edge, from which coordinates
// and per-node data are computed for any input geometry or data set. Points that clipping creates on
// edges between two output nodes are kept as internal edges.
class MeInterpolatedGeometryI : public MeXtractedGeometryI
{
public:
  using EdgeTable = MxHashTable<MxInterpolatedEdge, MxInterpolatedEdge::computeHashCode>;

  MeInterpolatedGeometryI();
  explicit MeInterpolatedGeometryI(const MeXtractedGeometryI& geometry);
  // A snapshot: coordinates and edge points, no tables.
  MeInterpolatedGeometryI(const MeInterpolatedGeometryI& other);

  // The output node of the point on the input edge; no coordinate is made.
  size_t addEdge(size_t nodeId1, size_t nodeId2);
  size_t addEdge(const MxInterpolatedEdge& edge);
  // The same; a new point gets its ratio and coordinate at once.
  template <typename _F>
  size_t addEdge(size_t nodeId1, size_t nodeId2, const _F& fratio, const MiGeometryI& inputGeometry)
  {
    const size_t id = addEdge(nodeId1, nodeId2);
    if (id < getSize())
      return id;
    MxInterpolatedEdge& edge = *m_tabEdgeInterpol[id];
    edge.setRatio(fratio);
    resize(m_tabEdgeInterpol.size());
    setCoord(id, MxCoord3f(edge.computeCoord(inputGeometry)));
    return id;
  }
  // The output node at ratio from output node nodeId1 towards nodeId2 (one of them when the ratio is
  // within machine precision of 0 or 1).
  size_t addInternalEdge(size_t nodeId1, size_t nodeId2, double ratio);

  void reserve(size_t estimatedNumCoords) { m_hashTable.reserve(estimatedNumCoords); }
  size_t getNumEdges() const { return m_tabEdgeInterpol.size(); }

  void computeCoords(const MiGeometryI& inputGeometry);
  template <typename _F>
  void computeCoords(const MiGeometryI& inputGeometry, const _F& fratio)
  {
    for (MxInterpolatedEdge* edge : m_tabEdgeInterpol)
      edge->setRatio(fratio);
    computeCoords(inputGeometry);
  }

  // The input set (bound per node) at every output node.
  template <typename _T>
  void computeDataSet(const MiDataSetI<_T>& inputDataSet, MeXtractedDataSetI<_T, _T>* outputDataSet) const
  {
    assert(inputDataSet.getBinding() == MiDataSet::PER_NODE && "inputDataSet.getBinding() == MiDataSet::PER_NODE");
    outputDataSet->resize(m_tabEdgeInterpol.size() + m_internalEdges.size());
    for (const MxInterpolatedEdge* edge : m_tabEdgeInterpol)
      outputDataSet->setValue(edge->index, interpolate(inputDataSet.get(edge->getNodeId(0)),
                                                       inputDataSet.get(edge->getNodeId(1)), edge->ratio));
    for (const MxInterpolatedEdge* edge : m_internalEdges)
      outputDataSet->setValue(edge->index, interpolate((*outputDataSet)[edge->getNodeId(0)],
                                                       (*outputDataSet)[edge->getNodeId(1)], edge->ratio));
  }
  void computeScalardSet(const MiDataSetI<double>& input, MeXtractedDataSetI<double, double>* output) const
  {
    computeDataSet(input, output);
  }
  void computeVec3dSet(const MiDataSetI<MbVec3d>& input, MeXtractedDataSetI<MbVec3d, MbVec3d>* output) const
  {
    computeDataSet(input, output);
  }

  void clear() override;

private:
  template <typename _T>
  static _T interpolate(const _T& a, const _T& b, double ratio)
  {
    return a - (a - b) * ratio;
  }

  EdgeTable m_hashTable;
  EdgeTable m_internalEdgeTable;
  MxInterpolatedEdge m_candidateEdge;
  std::vector<MxInterpolatedEdge*> m_tabEdgeInterpol;
  // Internal points in increasing output id, so each is recomputed after the points it depends on.
  std::vector<MxInterpolatedEdge*> m_internalEdges;
  // The edge points of a copy, which has no table.
  std::vector<std::unique_ptr<MxInterpolatedEdge>> m_ownedEdges;
};

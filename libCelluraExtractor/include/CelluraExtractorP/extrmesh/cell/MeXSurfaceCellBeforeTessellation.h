#pragma once

#include <CelluraExtractorP/extrmesh/MeXSurfaceCell.h>
#include <CelluraNexo/mesh/topology/MiSurfaceTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

#include <cstddef>
#include <vector>

// A surface cell that a tessellator will split, remembering its input cell; its geometric questions
// are those of a polygon over its nodes.
class MeXSurfaceCellBeforeTessellation : public MeXSurfaceCell
{
public:
  explicit MeXSurfaceCellBeforeTessellation(size_t inputCellId) : m_inputCellId(inputCellId) {}
  size_t getInputCellId() const { return m_inputCellId; }

  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
  size_t getNumEdges() const override { return 0; }
  double getArea(const MiGeometryI* geometry) const override;
  MbVec3d getNormal(const MiGeometryI* geometry) const override;

protected:
  size_t m_inputCellId;
};

// One facet of an input volume cell: a linear facet is the polygon of its global node ids; a
// higher-order facet shows every node of the volume cell and the sub-triangles the cell gives for it.
// Parametric coordinates and weights are always in the volume cell's numbering.
class MeXSurfaceCellBeforeTessellationFromVolume : public MeXSurfaceCellBeforeTessellation
{
public:
  MeXSurfaceCellBeforeTessellationFromVolume() : MeXSurfaceCellBeforeTessellation(~size_t(0)) {}

  // The volume cell is kept: the topology must keep it valid until the next set.
  void set(const MiVolumeTopologyExplicitI& topology, size_t volumeCellId, size_t faceId);
  size_t getFacetId() const { return m_faceId; }

  size_t getNumNodes() const override;
  size_t getNodeIndex(size_t n) const override;
  size_t getSubTriangleNodesIndex(std::vector<size_t>& triangleNodeIds) const override;
  MbVec3d getIsoParametricCoord(size_t n) const override { return m_volumeCell->getIsoParametricCoord(n); }
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override
  {
    m_volumeCell->getWeight(ipcoord, weights);
  }

private:
  const MiVolumeCell* m_volumeCell = nullptr;
  std::vector<size_t> m_nodeIds;
  size_t m_faceId = 0;
  std::vector<size_t> m_triangleNodeIds;
};

// A cell of an input surface topology, unchanged: every question goes to that cell, asked anew.
class MeXSurfaceCellBeforeTessellationFromSurface : public MeXSurfaceCellBeforeTessellation
{
public:
  MeXSurfaceCellBeforeTessellationFromSurface(const MiSurfaceTopologyExplicitI& topology, size_t surfaceCellId)
    : MeXSurfaceCellBeforeTessellation(surfaceCellId), m_topology(topology)
  {
  }

  const MiSurfaceCell* getInputCell() const { return m_topology.getCell(m_inputCellId); }
  size_t getNumNodes() const override { return getInputCell()->getNumNodes(); }
  size_t getNodeIndex(size_t n) const override { return getInputCell()->getNodeIndex(n); }
  MbVec3d getIsoParametricCoord(size_t n) const override { return getInputCell()->getIsoParametricCoord(n); }
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override
  {
    getInputCell()->getWeight(ipcoord, weights);
  }
  size_t getSubTriangleNodesIndex(std::vector<size_t>& triangleNodeIds) const override
  {
    return getInputCell()->getSubTriangleNodesIndex(triangleNodeIds);
  }

private:
  const MiSurfaceTopologyExplicitI& m_topology;
};

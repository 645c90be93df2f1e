#pragma once
// Small application cells and geometries that the cell-tool tests hand to the tools.
#include <CelluraNexo/mesh/cell/MiLineCell.h>
#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>
#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

#include <vector>

namespace celltest
{
class PointGeometry : public MiGeometryI
{
public:
  explicit PointGeometry(std::vector<MbVec3d> points) : m_points(std::move(points)) {}
  MbVec3d getCoord(size_t i) const override { return m_points[i]; }
  size_t getTimeStamp() const override { return 1; }
  std::vector<MbVec3d>& points() { return m_points; }

private:
  std::vector<MbVec3d> m_points;
};

// Node n of the cell is node n of the geometry; facets are lists of local nodes.
class VolumeCell : public MiVolumeCell
{
public:
  VolumeCell(size_t numNodes, std::vector<std::vector<size_t>> facets = {})
    : m_numNodes(numNodes), m_facets(std::move(facets))
  {
  }
  size_t getNumNodes() const override { return m_numNodes; }
  size_t getNodeIndex(size_t node) const override { return node; }
  size_t getNumFacets() const override { return m_facets.size(); }
  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids) const override
  {
    ids.insert(ids.end(), m_facets[facet].begin(), m_facets[facet].end());
    return m_facets[facet].size();
  }
  size_t appendLocalNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids) const override
  {
    return appendNodesIndexOfFacet(facet, ids);
  }
  void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}

private:
  size_t m_numNodes;
  std::vector<std::vector<size_t>> m_facets;
};

class SurfaceCell : public MiSurfaceCell
{
public:
  explicit SurfaceCell(size_t numNodes) : m_numNodes(numNodes) {}
  size_t getNumNodes() const override { return m_numNodes; }
  size_t getNodeIndex(size_t node) const override { return node; }

private:
  size_t m_numNodes;
};

class LineCell : public MiLineCell
{
public:
  explicit LineCell(size_t numNodes) : m_numNodes(numNodes) {}
  size_t getNumNodes() const override { return m_numNodes; }
  size_t getNodeIndex(size_t node) const override { return node; }

private:
  size_t m_numNodes;
};

// Facets of the hexahedron, right-hand normal pointing into the cell.
inline std::vector<std::vector<size_t>> hexahedronFacets()
{
  return {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};
}
} // namespace celltest

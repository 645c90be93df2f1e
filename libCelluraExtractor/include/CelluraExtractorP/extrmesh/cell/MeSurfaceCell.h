#pragma once

#include <CelluraExtractorP/extrmesh/MeXSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeCell.h>

#include <ostream>

// A surface cell viewing its node ids in a cell set's buffer; the normal is Newell's over its nodes.
class MeSurfaceCell : public MeCell, public virtual MeXSurfaceCell
{
public:
  MeSurfaceCell() = default;
  explicit MeSurfaceCell(int* firstNode) : MeCell(firstNode) {}
  MeSurfaceCell(const MeSurfaceCell&) = default;

  size_t getNodeIndex(size_t n) const override { return MeCell::getNodeIndex(n); }
  MbVec3d getNormal(const MiGeometryI* geometry) const override;
  // "Polygon Cell (id,id,...)" with signed ids, no line end.
  std::ostream& toStream(std::ostream& s) const override;

protected:
  std::ostream& idsToStream(std::ostream& s, const char* title) const;
};

// Three node ids viewed in a buffer.
class MeTriangleCell : public MeSurfaceCell
{
public:
  using MeSurfaceCell::MeSurfaceCell;
  using MiCell::getWeight;

  void set(int* firstNode) { m_nodeIds = firstNode; }
  size_t getNumNodes() const override { return 3; }
  size_t getNumEdges() const override { return 3; }
  // Heron's formula.
  double getArea(const MiGeometryI* geometry) const override;
  MbVec3d getIsoParametricCoord(size_t n) const override;
  // 1 - u - v, u, v.
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  virtual void getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const;
  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
  std::ostream& toStream(std::ostream& s) const override { return idsToStream(s, "Triangle Cell ("); }
};

// Four node ids viewed in a buffer.
class MeQuadrangleCell : public MeSurfaceCell
{
public:
  using MeSurfaceCell::MeSurfaceCell;
  using MiCell::getWeight;

  void set(int* firstNode) { m_nodeIds = firstNode; }
  size_t getNumNodes() const override { return 4; }
  size_t getNumEdges() const override { return 4; }
  // Two triangles split along the diagonal 0-2.
  double getArea(const MiGeometryI* geometry) const override;
  MbVec3d getIsoParametricCoord(size_t n) const override;
  // Bilinear weights.
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  virtual void getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const;
  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
};

// Any number of node ids viewed in a buffer.
class MePolygonCell : public MeSurfaceCell
{
public:
  MePolygonCell() = default;
  MePolygonCell(int* firstNode, size_t numNodes) : MeSurfaceCell(firstNode), m_numNodes(numNodes) {}

  void set(int* firstNode, size_t numNodes)
  {
    m_nodeIds = firstNode;
    m_numNodes = numNodes;
  }
  size_t getNumNodes() const override { return m_numNodes; }
  size_t getNumEdges() const override { return m_numNodes; }
  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
  double getArea(const MiGeometryI* geometry) const override;
  // Overwrites the polygon's ids in the set's buffer with the first getNumNodes() of nodeIds.
  size_t assignNodeIndices(const std::vector<int>& nodeIds) const;

private:
  size_t m_numNodes = 0;
};

// A polygon owning its node ids.
class MeXPolygonCell : public MeXSurfaceCell
{
public:
  template <typename _Iterator>
  void setIndexValues(_Iterator first, _Iterator last)
  {
    m_nodeIds.assign(first, last);
  }
  size_t getNumNodes() const override { return m_nodeIds.size(); }
  size_t getNumEdges() const override { return m_nodeIds.size(); }
  size_t getNodeIndex(size_t n) const override { return m_nodeIds[n]; }
  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override;
  double getArea(const MiGeometryI* geometry) const override;
  MbVec3d getNormal(const MiGeometryI* geometry) const override;
  std::ostream& toStream(std::ostream& s) const override;

private:
  std::vector<size_t> m_nodeIds;
};

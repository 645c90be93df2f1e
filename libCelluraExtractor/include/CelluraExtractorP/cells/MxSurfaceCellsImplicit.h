#pragma once

#include <CelluraExtractorP/cells/MxImplicitCellBase.h>
#include <CelluraNexo/mesh/cell/MiLineCell.h>
#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

// A quadrangle over four node ids held by value, local nodes at (0,0) (1,0) (1,1) (0,1).
class MxQuadrangleCellImplicit : public MiSurfaceCell
{
public:
  MxQuadrangleCellImplicit() = default;
  MxQuadrangleCellImplicit(size_t n0, size_t n1, size_t n2, size_t n3) { setNodeIds(n0, n1, n2, n3); }
  void setNodeIds(size_t n0, size_t n1, size_t n2, size_t n3) { m_nodeIds.set({n0, n1, n2, n3}); }

  size_t getNumNodes() const override { return 4; }
  size_t getNodeIndex(size_t node) const override { return m_nodeIds[node]; }
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;

  virtual size_t getNumEdges() const { return 4; }
  virtual MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const;
  virtual void getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const;
  using MiCell::getIsoParametricCoord;

protected:
  std::ostream& toStream(std::ostream& s) const override { return m_nodeIds.print(s, "MxQuadrangleCellImplicit ("); }

private:
  MxImplicitNodeIds<4> m_nodeIds;
};

// A triangle over three node ids; setIndexValues must be called before any query.
class MxTriangleCell : public MiSurfaceCell
{
public:
  MxTriangleCell() = default;
  void setIndexValues(size_t n0, size_t n1, size_t n2) { m_nodeIds.set({n0, n1, n2}); }

  size_t getNumNodes() const override { return 3; }
  size_t getNodeIndex(size_t node) const override { return m_nodeIds[node]; }
  // The longest edge.
  double getRelativeSize(const MiGeometryI* geometry) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;

  virtual size_t getNumEdges() const { return 3; }

protected:
  std::ostream& toStream(std::ostream& s) const override { return m_nodeIds.print(s, "Triangle Cell ("); }

private:
  MxImplicitNodeIds<3> m_nodeIds;
};

// A segment over two node ids.
class MxLineCellImplicit : public MiLineCell
{
public:
  MxLineCellImplicit() = default;
  MxLineCellImplicit(size_t n0, size_t n1) { setNodeIds(n0, n1); }
  void setNodeIds(size_t n0, size_t n1) { m_nodeIds.set({n0, n1}); }

  size_t getNumNodes() const override { return 2; }
  size_t getNodeIndex(size_t node) const override { return m_nodeIds[node]; }
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;

  virtual size_t getNumEdges() const { return 1; }
  // The point itself: no mapping is made.
  virtual MbVec3d getIsoParametricCoord(const MiGeometryI&, const MbVec3d& point) const { return point; }
  using MiCell::getIsoParametricCoord;

protected:
  std::ostream& toStream(std::ostream& s) const override { return m_nodeIds.print(s, "MxLineCellImplicit ("); }

private:
  MxImplicitNodeIds<2> m_nodeIds;
};

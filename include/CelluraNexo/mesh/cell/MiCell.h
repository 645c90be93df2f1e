#pragma once

#include <CelluraNexo/MiAbstractMethodError.h>
#include <CelluraNexo/MbVec3.h>
#include <CelluraNexo/mesh/geometry/MiGeometryI.h>

#include <ostream>
#include <vector>

// A cell of an explicit topology: its nodes and, optionally, the cell-type knowledge extractors need.
// Local nodes are numbered 0 to getNumNodes() - 1; getNodeIndex maps them to node ids of the geometry.
class MiCell
{
public:
  virtual ~MiCell() = default;

  virtual size_t getNumNodes() const = 0;
  virtual size_t getNodeIndex(size_t node) const = 0;

  // A size that callers compare with the sizes of other cells.
  virtual double getRelativeSize(const MiGeometryI* /*meshGeometry*/) const { return 1.0; }

  // One interpolation weight per local node for the parametric position ipcoord.
  virtual void getWeight(const MbVec3d& /*ipcoord*/, std::vector<double>& /*weights*/) const
  {
    throw MiAbstractMethodError("MiCell::getWeight(const MbVec3d &, std::vector<double>&)");
  }

  virtual MbVec3d getIsoParametricCoord(size_t /*nodeIndex*/) const
  {
    throw MiAbstractMethodError("MiCell::getIsoParametricCoord(size_t nodeIndex)");
  }

  // Mean of the node coordinates; the origin for a cell without nodes.
  virtual MbVec3d getCenter(const MiGeometryI& geometry) const
  {
    MbVec3d center;
    const size_t numNodes = getNumNodes();
    for (size_t n = 0; n < numNodes; ++n)
      center += geometry.getCoord(getNodeIndex(n));
    return numNodes == 0 ? center : center / double(numNodes);
  }

  // When the point lies in the cell, weights holds its weights, one per local node.
  virtual bool isPointInsideCell(const MiGeometryI& /*meshGeometry*/, const MbVec3d& /*point*/,
                                 std::vector<double>& /*weights*/) const
  {
    throw MiAbstractMethodError("MiCell::isPointInsideCell(const MbVec3d &point)");
  }

protected:
  virtual std::ostream& toStream(std::ostream& s) const
  {
    s << "# num cell's nodes" << std::endl;
    s << getNumNodes() << std::endl;
    s << "[";
    const size_t numNodes = getNumNodes();
    for (size_t n = 0; n < numNodes; ++n)
      s << getNodeIndex(n) << " ";
    s << "]";
    return s;
  }

  friend std::ostream& operator<<(std::ostream& s, const MiCell& cell) { return cell.toStream(s); }
};

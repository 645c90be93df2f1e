#pragma once

#include <CelluraExtractorP/utils/MxEdge.h>
#include <CelluraNexo/mesh/geometry/MiGeometryI.h>

#include <type_traits>

// A point on an edge: the two node ids (smaller first), the position from the first node (0) to the
// second (1), and the output node id of the point. Equality and hash ignore the point.
class MxInterpolatedEdge : public MxEdge<size_t>
{
public:
  // ratio is measured from nodeId1; it is flipped when the ids swap.
  void set(size_t nodeId1, size_t nodeId2, double r)
  {
    MxEdge<size_t>::set(nodeId1, nodeId2);
    ratio = nodeId1 <= nodeId2 ? r : 1.0 - r;
  }

  // A function object is asked with the smaller id first; a number is taken as it is.
  template <typename _F>
  void setRatio(const _F& f)
  {
    if constexpr (std::is_arithmetic<_F>::value)
      ratio = double(f);
    else
      ratio = f(getNodeId(0), getNodeId(1));
  }

  template <typename _Geometry>
  MbVec3d computeCoord(const _Geometry& geometry) const
  {
    const MbVec3d p0 = geometry.getCoord(getNodeId(0));
    const MbVec3d p1 = geometry.getCoord(getNodeId(1));
    return p0 - (p0 - p1) * ratio;
  }

  // 3 x first + 7 x second, wrapping.
  struct computeHashCode
  {
    size_t operator()(const MxInterpolatedEdge& e) const { return 3 * e.getNodeId(0) + 7 * e.getNodeId(1); }
  };

  double ratio;
};

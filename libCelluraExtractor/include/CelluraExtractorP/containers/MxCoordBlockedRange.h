#pragma once

#include <CelluraExtractorP/containers/MxElementIteratorBlockedRange.h>
#include <CelluraExtractorP/containers/MxGeometry.h>

#include <cstddef>

// Every node coordinate of a geometry (MiGeometryI over a node count, MiGeometryIjk over node
// dimensions), walked with an iterator in the order the geometry stores its nodes.
template <typename _GeometryInterface>
class MxCoordBlockedRange : public MxElementIteratorBlockedRange<MxGeometry<_GeometryInterface>>
{
public:
  using Base = MxElementIteratorBlockedRange<MxGeometry<_GeometryInterface>>;
  using Tuple = typename Base::Tuple;

  MxCoordBlockedRange(const _GeometryInterface& geometry, Tuple dimensions, size_t grainsize)
    : Base(MxGeometry<_GeometryInterface>(geometry, dimensions), Tuple(), dimensions, grainsize)
  {
  }
};

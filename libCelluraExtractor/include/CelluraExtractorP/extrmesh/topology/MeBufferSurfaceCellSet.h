#pragma once

#include <CelluraExtractorP/extrmesh/topology/MeCellSet.h>

// The surface cell sets over a node-id buffer (polygons, quadrangles).
template <typename T>
class MeBufferSurfaceCellSet : virtual public MeXSurfaceTopologyExplicitI, public MeBufferCellSet<T>
{
public:
  MeBufferSurfaceCellSet() = default;
  MeBufferSurfaceCellSet(const MeBufferSurfaceCellSet& other) = default;

  virtual MeBufferSurfaceCellSet* clone() const = 0;
  size_t getEndNodeId() const override { return MeCellSet<T>::getEndNodeId(); }
  size_t getBeginNodeId() const override { return 0; }
  const MxCpuBuffer<int>* getBuffer() const override { return MeBufferCellSet<T>::getBuffer(); }
  std::ostream& toStream(std::ostream& s) const override { return MiSurfaceTopologyExplicitI::toStream(s); }
};

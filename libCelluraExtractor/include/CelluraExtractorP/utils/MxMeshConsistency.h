#pragma once

#include <CelluraExtractorP/containers/MxTopology.h>
#include <CelluraNexo/MiAbstractMethodError.h>

// Checks, before an extraction, that an explicit topology with cells declares a node-id range; the
// faulty interface method is reported through MiAbstractMethodError.
class MxMeshConsistency
{
public:
  static void check(const MxTopology<MiTopologyIjk>&) {}
  static void check(const MxTopology<MiVolumeTopologyExplicitI>& topology)
  {
    checkNodeRange(topology, "MiVolumeTopologyExplicitI");
  }
  static void check(const MxTopology<MiHexahedronTopologyExplicitIjk>& topology)
  {
    checkNodeRange(topology, "MiHexahedronTopologyExplicitIjk");
  }

private:
  template <typename _Topology>
  static void checkNodeRange(const _Topology& topology, const char* name)
  {
    if (topology.size() > 0 && topology.getEndNodeId() <= topology.getBeginNodeId())
      throw MiAbstractMethodError(std::string(name) + "::getEndNodeId");
  }
};

#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/topology/MiTopologyIjk.h>

// Structured volume whose hexahedra carry explicit node ids into an unstructured geometry.
class MiHexahedronTopologyExplicitIjk : public MiTopologyIjk
{
public:
  // Node ids of the eight corners of hexahedron (i, j, k), in the library's hexahedron node order.
  virtual void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3,
                                  size_t& n4, size_t& n5, size_t& n6, size_t& n7) const = 0;

  virtual MiMeshIjk::StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }

  // One more than the largest node id the cells use.
  virtual size_t getEndNodeId() const = 0;

  virtual size_t getBeginNodeId() const { return 0; }
};

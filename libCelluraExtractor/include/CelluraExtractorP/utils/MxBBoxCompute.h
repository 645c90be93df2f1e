#pragma once

#include <CelluraExtractorP/containers/MxCellIteratorBlockedRange.h>
#include <CelluraExtractorP/containers/MxCoordBlockedRange.h>
#include <CelluraNexo/MbBox3.h>
#include <CelluraNexo/mesh/MiSurfaceMeshUnstructured.h>
#include <CelluraNexo/mesh/MiVolumeMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiVolumeMeshHexahedronIjk.h>
#include <CelluraNexo/mesh/MiVolumeMeshRectilinear.h>
#include <CelluraNexo/mesh/MiVolumeMeshRegular.h>
#include <CelluraNexo/mesh/MiVolumeMeshUnstructured.h>

#include <algorithm>
#include <cstddef>

// The box of the first n nodes of a geometry, or of an (i, j, k) block of nodes; kept while the
// geometry's time stamp and the extent stay the same. Regular and rectilinear geometries are boxed
// from their end coordinates.
class MxGeometryBBoxCompute
{
public:
  MbBox3d run(const MiGeometryI& geometry, size_t n) { return cached(geometry, n, MxTriplet(std::min<size_t>(n, 65535))); }
  MbBox3d run(const MiGeometryIjk& geometry, const MxTriplet& dim) { return cached(geometry, dim, dim); }
  MbBox3d run(const MiGeometryRegular& geometry, const MxTriplet&) { return MbBox3d(geometry.getMin(), geometry.getMax()); }
  // Not reordered: decreasing coordinates give an empty box.
  MbBox3d run(const MiVolumeGeometryRectilinear& geometry, const MxTriplet& dim)
  {
    return MbBox3d(geometry.getX(0), geometry.getY(0), geometry.getZ(0), geometry.getX(size_t(dim.i()) - 1),
                   geometry.getY(size_t(dim.j()) - 1), geometry.getZ(size_t(dim.k()) - 1));
  }
  void reset() { m_geometryTS = ~size_t(0); }

private:
  template <typename _Geometry, typename _Dim>
  MbBox3d cached(const _Geometry& geometry, const _Dim& dim, const MxTriplet& key)
  {
    if (geometry.getTimeStamp() == m_geometryTS && key == m_dim)
      return m_bbox;
    m_bbox.makeEmpty();
    const MxCoordBlockedRange<_Geometry> nodes(geometry, dim, 1);
    const auto end = nodes.end();
    for (auto it = nodes.begin(); it != end; ++it)
      m_bbox.extendBy(*it);
    m_geometryTS = geometry.getTimeStamp();
    m_dim = key;
    return m_bbox;
  }

  MbBox3d m_bbox;
  MxTriplet m_dim;
  size_t m_geometryTS = ~size_t(0);
};

// The box of a whole mesh: of the nodes that live cells use (unstructured and explicit hexahedron
// meshes), or of the node block the cell counts imply (structured meshes). Kept while the time stamps
// stay the same; the largest node count of a cell met is recorded.
class MxMeshBBoxCompute
{
public:
  // Volume and surface meshes; other kinds give an empty box.
  MbBox3d run(const MiMeshUnstructuredI& mesh)
  {
    if (const auto* volume = dynamic_cast<const MiVolumeMeshUnstructured*>(&mesh))
      return run(*volume);
    if (const auto* surface = dynamic_cast<const MiSurfaceMeshUnstructured*>(&mesh))
      return run(*surface);
    return MbBox3d();
  }

  MbBox3d run(const MiMeshIjk& mesh)
  {
    if (const auto* curvilinear = dynamic_cast<const MiVolumeMeshCurvilinear*>(&mesh))
      return run(*curvilinear);
    if (const auto* regular = dynamic_cast<const MiVolumeMeshRegular*>(&mesh))
      return run(*regular);
    if (const auto* rectilinear = dynamic_cast<const MiVolumeMeshRectilinear*>(&mesh))
      return run(*rectilinear);
    if (const auto* hexahedra = dynamic_cast<const MiVolumeMeshHexahedronIjk*>(&mesh))
      return run(*hexahedra);
    return MbBox3d();
  }

  MbBox3d run(const MiVolumeMeshUnstructured& mesh) { return compute(mesh.getTopology(), mesh.getGeometry()); }
  MbBox3d run(const MiSurfaceMeshUnstructured& mesh) { return compute(mesh.getTopology(), mesh.getGeometry()); }
  MbBox3d run(const MiVolumeMeshHexahedronIjk& mesh)
  {
    const MiMeshUnstructured& nodes = mesh;
    return compute(mesh.getTopology(), nodes.getGeometry());
  }
  MbBox3d run(const MiVolumeMeshCurvilinear& mesh) { return structured(mesh.getTopology(), mesh.getGeometry()); }
  MbBox3d run(const MiVolumeMeshRegular& mesh) { return structured(mesh.getTopology(), mesh.getGeometry()); }
  MbBox3d run(const MiVolumeMeshRectilinear& mesh) { return structured(mesh.getTopology(), mesh.getGeometry()); }

  size_t getMaxNumNodesPerCell() const { return m_maxNumNodesPerCell; }

private:
  // Live cells only; nodes no live cell uses do not count.
  template <typename _Topology>
  MbBox3d compute(const _Topology& topology, const MiGeometryI& geometry)
  {
    if (m_geometryTS == geometry.getTimeStamp() && m_topologyTS == topology.getTimeStamp())
      return m_bbox;
    m_bbox.makeEmpty();
    m_maxNumNodesPerCell = 0;
    const MxCellIteratorBlockedRange<_Topology> cells(accessor(topology), nullptr, 1);
    const auto end = cells.end();
    for (auto it = cells.begin(); it != end; ++it)
    {
      const auto& cell = *it;
      const size_t numNodes = cell.getNumNodes();
      for (size_t n = 0; n < numNodes; ++n)
        m_bbox.extendBy(geometry.getCoord(cell.getNodeIndex(n)));
      m_maxNumNodesPerCell = std::max(m_maxNumNodesPerCell, numNodes);
    }
    m_geometryTS = geometry.getTimeStamp();
    m_topologyTS = topology.getTimeStamp();
    return m_bbox;
  }

  static MxTopology<MiHexahedronTopologyExplicitIjk> accessor(const MiHexahedronTopologyExplicitIjk& topology)
  {
    return MxTopology<MiHexahedronTopologyExplicitIjk>(topology, 0);
  }
  template <typename _Topology>
  static MxTopology<_Topology> accessor(const _Topology& topology)
  {
    return MxTopology<_Topology>(topology);
  }

  // The node block of the cell counts; dead cells do not reduce it.
  template <typename _Geometry>
  MbBox3d structured(const MiTopologyIjk& topology, const _Geometry& geometry)
  {
    const size_t counts[3] = {topology.getNumCellsI(), topology.getNumCellsJ(), topology.getNumCellsK()};
    m_bbox.makeEmpty();
    if (counts[0] != 0 && counts[1] != 0 && counts[2] != 0)
      m_bbox = m_geomBbox.run(geometry, MxTriplet(counts[0] + 1, counts[1] + 1, counts[2] + 1));
    m_maxNumNodesPerCell = 8;
    return m_bbox;
  }

  MbBox3d m_bbox;
  size_t m_topologyTS = ~size_t(0);
  size_t m_geometryTS = ~size_t(0);
  MxGeometryBBoxCompute m_geomBbox;
  size_t m_maxNumNodesPerCell = 0;
};

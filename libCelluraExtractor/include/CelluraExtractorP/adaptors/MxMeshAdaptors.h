#pragma once

#include <CelluraExtractorP/adaptors/MxGeometryAdaptors.h>
#include <CelluraExtractorP/adaptors/MxTopologyAdaptors.h>
#include <CelluraNexo/mesh/MiLineMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiLineMeshRegular.h>
#include <CelluraNexo/mesh/MiLineMeshUnstructured.h>
#include <CelluraNexo/mesh/MiSurfaceMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiSurfaceMeshRectilinear.h>
#include <CelluraNexo/mesh/MiSurfaceMeshRegular.h>
#include <CelluraNexo/mesh/MiSurfaceMeshUnstructured.h>
#include <CelluraNexo/mesh/MiVolumeMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiVolumeMeshHexahedronIjk.h>
#include <CelluraNexo/mesh/MiVolumeMeshRectilinear.h>
#include <CelluraNexo/mesh/MiVolumeMeshRegular.h>
#include <CelluraNexo/mesh/MiVolumeMeshUnstructured.h>

#include <memory>

// Structured meshes seen as unstructured ones: a geometry adaptor and a topology adaptor over the
// application's mesh, which the adaptor references and never owns. update() brings the cached counts
// in line after the application's mesh changed its dimensions.
class MxMeshUnstructuredFromImplicit : virtual public MiMeshUnstructuredI
{
public:
  virtual void update() = 0;
};

// Volumes: the hexahedra by flat id (I fastest), also seen as an IJK hexahedron mesh.
class MxVolumeMeshUnstructuredFromMeshIjk : public MxMeshUnstructuredFromImplicit,
                                            public MiVolumeMeshUnstructured,
                                            public MiVolumeMeshHexahedronIjk
{
public:
  const MiGeometryI& getGeometry() const override { return *m_geometryAdaptor; }
  const MxVolumeTopologyExplicitIFromIjk& getTopology() const override { return *m_topologyAdaptor; }
  void update() override
  {
    m_topologyAdaptor->update();
    if (m_geometryAdaptor)
      m_geometryAdaptor->update(m_topologyAdaptor->getNumCellsI(), m_topologyAdaptor->getNumCellsJ(),
                                m_topologyAdaptor->getNumCellsK());
  }

protected:
  MxVolumeMeshUnstructuredFromMeshIjk() = default;
  std::ostream& toStream(std::ostream& s) const override { return MiVolumeMeshUnstructured::toStream(s); }

  std::unique_ptr<MxGeometryIFromIjk> m_geometryAdaptor;
  std::unique_ptr<MxVolumeTopologyExplicitIFromIjk> m_topologyAdaptor;
};

template <typename _InputMeshT, typename _GeometryAdaptorT>
class MxVolumeMeshUnstructuredFromStructured : public MxVolumeMeshUnstructuredFromMeshIjk
{
public:
  explicit MxVolumeMeshUnstructuredFromStructured(const _InputMeshT& mesh)
  {
    const MiTopologyIjk& topology = mesh.getTopology();
    m_geometryAdaptor = std::make_unique<_GeometryAdaptorT>(mesh.getGeometry(), topology.getNumCellsI(),
                                                            topology.getNumCellsJ(), topology.getNumCellsK());
    m_topologyAdaptor = std::make_unique<MxVolumeTopologyExplicitIFromIjk>(topology);
  }
};

using MxVolumeMeshUnstructuredFromRegular =
  MxVolumeMeshUnstructuredFromStructured<MiVolumeMeshRegular, MxGeometryIFromVolumeRegular>;
using MxVolumeMeshUnstructuredFromRectilinear =
  MxVolumeMeshUnstructuredFromStructured<MiVolumeMeshRectilinear, MxGeometryIFromVolumeRectilinear>;
using MxVolumeMeshUnstructuredFromCurvilinear =
  MxVolumeMeshUnstructuredFromStructured<MiVolumeMeshCurvilinear, MxGeometryIFromIjk>;

// An IJK hexahedron mesh by flat cell id, with its own geometry and node ids.
class MxVolumeMeshUnstructuredFromUnstIjk : public MxVolumeMeshUnstructuredFromMeshIjk
{
public:
  explicit MxVolumeMeshUnstructuredFromUnstIjk(const MiVolumeMeshHexahedronIjk& mesh) : m_geometry(mesh.getGeometry())
  {
    m_topologyAdaptor = std::make_unique<MxVolumeTopologyExplicitIFromHexaIjk>(mesh.getTopology());
  }
  const MiGeometryI& getGeometry() const override { return m_geometry; }
  void update() override { m_topologyAdaptor->update(); }

private:
  const MiGeometryI& m_geometry;
};

// Surfaces: the quadrangles by flat id (I fastest).
class MxSurfaceMeshUnstructuredFromMeshIj : public MxMeshUnstructuredFromImplicit, public MiSurfaceMeshUnstructured
{
public:
  const MiGeometryI& getGeometry() const override { return *m_geometry; }
  const MiSurfaceTopologyExplicitI& getTopology() const override { return m_topology; }
  void update() override
  {
    m_topology.update();
    m_geometry->update(m_topology.getNumCellsI(), m_topology.getNumCellsJ());
  }

protected:
  explicit MxSurfaceMeshUnstructuredFromMeshIj(const MiMeshIj& mesh) : m_topology(mesh.getTopology()) {}

  std::unique_ptr<MxGeometryIFromIj> m_geometry;
  MxSurfaceTopologyExplicitIFromIj m_topology;
};

template <typename _InputMeshT, typename _GeometryAdaptorT>
class MxSurfaceMeshUnstructuredFromStructured : public MxSurfaceMeshUnstructuredFromMeshIj
{
public:
  explicit MxSurfaceMeshUnstructuredFromStructured(const _InputMeshT& mesh) : MxSurfaceMeshUnstructuredFromMeshIj(mesh)
  {
    const MiTopologyIj& topology = mesh.getTopology();
    m_geometry =
      std::make_unique<_GeometryAdaptorT>(mesh.getGeometry(), topology.getNumCellsI(), topology.getNumCellsJ());
  }
};

using MxSurfaceMeshUnstructuredFromRegular =
  MxSurfaceMeshUnstructuredFromStructured<MiSurfaceMeshRegular, MxGeometryIFromSurfaceRegular>;
using MxSurfaceMeshUnstructuredFromRectilinear =
  MxSurfaceMeshUnstructuredFromStructured<MiSurfaceMeshRectilinear, MxGeometryIFromSurfaceRectilinear>;
using MxSurfaceMeshUnstructuredFromCurvilinear =
  MxSurfaceMeshUnstructuredFromStructured<MiSurfaceMeshCurvilinear, MxGeometryIFromIj>;

// Lines: the segments (id, id + 1).
class MxLineMeshUnstructuredFromImplicit : public MxMeshUnstructuredFromImplicit, public MiLineMeshUnstructured
{
public:
  const MiLineTopologyExplicitI& getTopology() const override { return m_topology; }
  void update() override { m_topology.update(); }

protected:
  explicit MxLineMeshUnstructuredFromImplicit(const MiTopologyI& topology) : m_topology(topology) {}

  MxLineTopologyExplicitIFromImplicit m_topology;
};

class MxLineMeshUnstructuredFromRegular : public MxLineMeshUnstructuredFromImplicit
{
public:
  explicit MxLineMeshUnstructuredFromRegular(const MiLineMeshRegular& mesh)
    : MxLineMeshUnstructuredFromImplicit(mesh.getTopology()),
      m_geometry(std::make_unique<MxGeometryIFromLineRegular>(mesh.getGeometry(), mesh.getTopology().getNumCells()))
  {
  }
  const MiGeometryI& getGeometry() const override { return *m_geometry; }
  void update() override
  {
    MxLineMeshUnstructuredFromImplicit::update();
    m_geometry->update(m_topology.getNumCells());
  }

private:
  std::unique_ptr<MxGeometryIFromLineRegular> m_geometry;
};

class MxLineMeshUnstructuredFromCurvilinear : public MxLineMeshUnstructuredFromImplicit
{
public:
  explicit MxLineMeshUnstructuredFromCurvilinear(const MiLineMeshCurvilinear& mesh)
    : MxLineMeshUnstructuredFromImplicit(mesh.getTopology()), m_geometry(mesh.getGeometry())
  {
  }
  const MiGeometryI& getGeometry() const override { return m_geometry; }

private:
  const MiGeometryI& m_geometry;
};

// An IJK hexahedron mesh whose cells name their facets by slice side.
class MxVolumeMeshHexahedronIjk : public MiVolumeMeshHexahedronIjk
{
public:
  explicit MxVolumeMeshHexahedronIjk(const MiVolumeMeshHexahedronIjk& mesh)
    : m_geometry(mesh.getGeometry()), m_topology(mesh.getTopology())
  {
  }
  const MiGeometryI& getGeometry() const override { return m_geometry; }
  const MxHexahedronTopologyExplicitIjk& getTopology() const override { return m_topology; }

private:
  const MiGeometryI& m_geometry;
  MxHexahedronTopologyExplicitIjk m_topology;
};

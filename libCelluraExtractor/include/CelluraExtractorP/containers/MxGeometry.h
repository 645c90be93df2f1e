#pragma once

#include <CelluraExtractorP/adaptors/MxGeometryAdaptors.h>
#include <CelluraExtractorP/traits/MxTupleTraits.h>
#include <CelluraExtractorP/utils/MeGeometryRegular.h>
#include <CelluraNexo/mesh/MiLineMeshRegular.h>
#include <CelluraNexo/mesh/MiMeshUnstructured.h>
#include <CelluraNexo/mesh/MiSurfaceMeshRectilinear.h>
#include <CelluraNexo/mesh/MiSurfaceMeshRegular.h>

// One form for the geometries of every mesh kind: a subscript from the kind's node index to the node's
// coordinate, and the storage layout in which nodes are to be walked. The flat, curvilinear and
// rectilinear forms ask the geometry at every subscript; the regular forms compute coordinates from
// an origin and steps fixed at construction.
template <typename _GeometryInterface>
class MxGeometryBase
{
public:
  explicit MxGeometryBase(const _GeometryInterface& geometry) : m_geometry(geometry) {}

protected:
  const _GeometryInterface& m_geometry;
};

template <typename _GeometryInterface>
class MxGeometryExplicit : public MxGeometryBase<_GeometryInterface>
{
public:
  using MxGeometryBase<_GeometryInterface>::MxGeometryBase;
};

// Curvilinear (i, j) and (i, j, k) grids and rectilinear volumes.
template <typename _GeometryInterface>
class MxGeometry;

template <>
class MxGeometry<MiGeometryI> : public MxGeometryExplicit<MiGeometryI>
{
public:
  using Tuple = size_t;
  using StorageLayout = MxTupleTraits<size_t>::StorageLayout;
  explicit MxGeometry(const MiGeometryI& geometry) : MxGeometryExplicit(geometry) {}
  MxGeometry(const MiGeometryI& geometry, size_t) : MxGeometryExplicit(geometry) {}
  explicit MxGeometry(const MiMeshUnstructured& mesh) : MxGeometryExplicit(mesh.getGeometry()) {}
  MbVec3d operator[](const size_t& index) const { return m_geometry.getCoord(index); }
  StorageLayout getStorageLayout() const { return StorageLayout::LAYOUT_UNKNOWN; }
};

template <>
class MxGeometry<MiGeometryIj> : public MxGeometryExplicit<MiGeometryIj>
{
public:
  using Tuple = MxDoublet;
  explicit MxGeometry(const MiGeometryIj& geometry) : MxGeometryExplicit(geometry) {}
  template <typename _MeshInterface>
  explicit MxGeometry(const _MeshInterface& mesh) : MxGeometryExplicit(mesh.getGeometry())
  {
  }
  MbVec3d operator[](const MxDoublet& index) const { return m_geometry.getCoord(index.i(), index.j()); }
};

template <>
class MxGeometry<MiGeometryIjk> : public MxGeometryExplicit<MiGeometryIjk>
{
public:
  using Tuple = MxTriplet;
  using StorageLayout = MiMeshIjk::StorageLayout;
  explicit MxGeometry(const MiGeometryIjk& geometry) : MxGeometryExplicit(geometry) {}
  MxGeometry(const MiGeometryIjk& geometry, const MxTriplet&) : MxGeometryExplicit(geometry) {}
  MbVec3d operator[](const MxTriplet& index) const
  {
    return m_geometry.getCoord(size_t(index.i()), size_t(index.j()), size_t(index.k()));
  }
  // The geometry's own layout, asked at every call.
  StorageLayout getStorageLayout() const { return m_geometry.getStorageLayout(); }
};

template <>
class MxGeometry<MiVolumeGeometryRectilinear> : public MxGeometryExplicit<MiVolumeGeometryRectilinear>
{
public:
  using Tuple = MxTriplet;
  using StorageLayout = MiMeshIjk::StorageLayout;
  explicit MxGeometry(const MiVolumeGeometryRectilinear& geometry) : MxGeometryExplicit(geometry) {}
  MxGeometry(const MiVolumeGeometryRectilinear& geometry, const MxTriplet&) : MxGeometryExplicit(geometry) {}
  MbVec3d operator[](const MxTriplet& index) const
  {
    const double z = m_geometry.getZ(index.k());
    const double y = m_geometry.getY(index.j());
    return MbVec3d(m_geometry.getX(index.i()), y, z);
  }
  StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }
};

// A regular grid read by MxTriplet (volume form), MxDoublet (surface form) or size_t (line form),
// through the subscript that matches the constructor used.
template <>
class MxGeometry<MiGeometryRegular> : public MxGeometryBase<MiGeometryRegular>,
                                      public MeGeometryRegular,
                                      public MxGeometryIFromSurfaceRegular
{
public:
  using StorageLayout = MiMeshIjk::StorageLayout;

  // size holds node counts.
  MxGeometry(const MiGeometryRegular& geometry, const MxTriplet& size)
    : MxGeometryBase(geometry), MeGeometryRegular(geometry, size - 1),
      MxGeometryIFromSurfaceRegular(geometry, size.i() - 1u, size.j() - 1u)
  {
  }
  explicit MxGeometry(const MiSurfaceMeshRegular& mesh)
    : MxGeometryBase(mesh.getGeometry()), MxGeometryIFromSurfaceRegular(mesh.getGeometry(),
                                                                        mesh.getTopology().getNumCellsI(),
                                                                        mesh.getTopology().getNumCellsJ())
  {
  }
  explicit MxGeometry(const MiLineMeshRegular& mesh)
    : MxGeometryBase(mesh.getGeometry()), MeGeometryRegular(mesh.getGeometry(), mesh.getTopology().getNumCells()),
      MxGeometryIFromSurfaceRegular(mesh.getGeometry(), mesh.getTopology().getNumCells(), 1)
  {
  }

  using MeGeometryRegular::operator[];
  MbVec3d operator[](const MxDoublet& index) const { return getCoord(index.i(), index.j()); }
  using MxGeometryIFromSurfaceRegular::getCoord;
  StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }
};

template <>
class MxGeometry<MiSurfaceGeometryRectilinear> : public MxGeometryBase<MiSurfaceGeometryRectilinear>,
                                                 protected MxGeometryIFromSurfaceRectilinear
{
public:
  using Tuple = MxDoublet;
  explicit MxGeometry(const MiSurfaceMeshRectilinear& mesh)
    : MxGeometryBase(mesh.getGeometry()),
      MxGeometryIFromSurfaceRectilinear(mesh.getGeometry(), mesh.getTopology().getNumCellsI())
  {
  }
  MbVec3d operator[](const MxDoublet& index) const { return getCoord(index.i(), index.j()); }
};

#pragma once

#include <CelluraExtractorP/containers/MxTopology.h>
#include <CelluraExtractorP/utils/MxCoord3f.h>
#include <CelluraNexo/mesh/MiVolumeMeshVertexHexahedronIjk.h>

// The topology of a mesh that gives eight node coordinates per cell and no node numbering: its cells
// hold the coordinates in single precision, which stand for node identity (two cells share a node
// when the coordinates compare equal as floats). The subscript refills one internal cell.
class MxNonIndexedTopologyIjk : public MxTopologyBase<MiTopologyIjk>
{
public:
  class CellType : public MxHexahedronCellIjk<MxCoord3f>
  {
  public:
    void set(const MxTriplet& id, const MiGeometryHexahedronIjk& geometry)
    {
      MbVec3d v[8];
      geometry.getCellCoords(size_t(id.i()), size_t(id.j()), size_t(id.k()), v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                             v[7]);
      for (size_t n = 0; n < 8; ++n)
        m_nodes[n] = MxCoord3f(v[n]);
    }
  };

  class InternalCell : public CellType
  {
  public:
    explicit InternalCell(const MiGeometryHexahedronIjk& geometry) : m_geometry(&geometry) {}
    void set(const MxTriplet& id) { CellType::set(id, *m_geometry); }

  private:
    const MiGeometryHexahedronIjk* m_geometry;
  };

  explicit MxNonIndexedTopologyIjk(const MiVolumeMeshVertexHexahedronIjk& mesh)
    : MxTopologyBase<MiTopologyIjk>(mesh.getTopology()), m_mesh(mesh), m_cell(mesh.getGeometry())
  {
  }

  operator const MiVolumeMeshVertexHexahedronIjk&() const { return m_mesh; }
  operator const MiGeometryHexahedronIjk&() const { return m_mesh.getGeometry(); }
  MiMeshIjk::StorageLayout getStorageLayout() const { return m_mesh.getGeometry().getStorageLayout(); }
  size_t getTimeStamp() const { return m_mesh.getGeometry().getTimeStamp() + m_topology.getTimeStamp(); }

  const CellType& operator[](const MxTriplet& cellIndex) const
  {
    m_cell.set(cellIndex);
    return m_cell;
  }

private:
  const MiVolumeMeshVertexHexahedronIjk& m_mesh;
  mutable InternalCell m_cell;
};

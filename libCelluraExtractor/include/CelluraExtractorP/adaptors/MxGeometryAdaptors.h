#pragma once

#include <CelluraExtractorP/adaptors/MxIToIj.h>
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraExtractorP/utils/MeGeometryRegular.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraNexo/mesh/geometry/MiGeometryI.h>
#include <CelluraNexo/mesh/geometry/MiGeometryIj.h>
#include <CelluraNexo/mesh/geometry/MiGeometryIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometryRegular.h>
#include <CelluraNexo/mesh/geometry/MiSurfaceGeometryRectilinear.h>
#include <CelluraNexo/mesh/geometry/MiVolumeGeometryRectilinear.h>

// Structured geometries seen as flat-indexed (MiGeometryI) or IJK-indexed geometries, without copying
// coordinates. Flat node n is i + j (nI + 1) on surfaces and i + j (nI + 1) + k (nI + 1)(nJ + 1) in
// volumes, whatever layout the application reports. The adaptors keep a reference to the application's
// geometry, answer its time stamp, and renumber on update(). Queries are const and keep no per-call
// state.

class MxGeometryIAdaptor : virtual public MiGeometryI
{
public:
  explicit MxGeometryIAdaptor(const MiGeometry& geometry) : m_geometry(geometry) {}
  size_t getTimeStamp() const override { return m_geometry.getTimeStamp(); }

protected:
  const MiGeometry& m_geometry;
};

class MxGeometryIjkAdaptor : virtual public MiGeometryIjk
{
public:
  explicit MxGeometryIjkAdaptor(const MiGeometry& geometry) : m_geometry(geometry) {}
  size_t getTimeStamp() const override { return m_geometry.getTimeStamp(); }
  virtual void update(size_t /*numCellI*/, size_t /*numCellJ*/, size_t /*numCellK*/) {}

protected:
  const MiGeometry& m_geometry;
};

// A curvilinear surface by flat node index.
class MxGeometryIFromIj : virtual public MiGeometryIj, public MxGeometryIAdaptor, public MxIToIj
{
public:
  MxGeometryIFromIj(const MiGeometryIj& geometry, size_t numCellI, size_t /*numCellJ*/)
    : MxGeometryIAdaptor(geometry), MxIToIj(numCellI, false), m_geometryIj(&geometry)
  {
  }

  MbVec3d getCoord(size_t n) const override
  {
    size_t i, j;
    getIj(n, i, j);
    return getCoord(i, j);
  }
  MbVec3d getCoord(size_t i, size_t j) const override { return m_geometryIj->getCoord(i, j); }
  virtual void update(size_t numCellI, size_t /*numCellJ*/) { MxIToIj::update(numCellI); }

protected:
  // For the derived forms, which compute their coordinates themselves.
  MxGeometryIFromIj(const MiGeometry& geometry, size_t numCellI)
    : MxGeometryIAdaptor(geometry), MxIToIj(numCellI, false)
  {
  }

private:
  const MiGeometryIj* m_geometryIj = nullptr;
};

// A regular surface: the box's flat axis (first of smallest extent) is dropped; node (0, 0) is the
// box's lower corner. Recomputed on update only when the geometry's stamp or the counts changed.
class MxGeometryIFromSurfaceRegular : public MxGeometryIFromIj
{
public:
  MxGeometryIFromSurfaceRegular(const MiGeometryRegular& geometry, size_t numCellsI, size_t numCellsJ)
    : MxGeometryIFromIj(geometry, numCellsI), m_geometryRegular(geometry)
  {
    init(numCellsI, numCellsJ);
  }

  MbVec3d getCoord(size_t i, size_t j) const override
  {
    return (m_origin + m_stepVectors[0] * double(i)) + m_stepVectors[1] * double(j);
  }
  using MxGeometryIFromIj::getCoord;
  MbVec3d operator[](const MxDoublet& d) const { return getCoord(d.i(), d.j()); }

  void update(size_t numCellsI, size_t numCellsJ) override;

private:
  void init(size_t numCellsI, size_t numCellsJ);

  const MiGeometryRegular& m_geometryRegular;
  size_t m_numCellsI = 0;
  size_t m_numCellsJ = 0;
  MbVec3d m_origin;
  MbVec3d m_stepVectors[2];
  size_t m_geomTS = 0;
};

// A rectilinear surface: its X and Y arrays and its distance placed by its normal.
class MxGeometryIFromSurfaceRectilinear : public MxGeometryIFromIj
{
public:
  MxGeometryIFromSurfaceRectilinear(const MiSurfaceGeometryRectilinear& geometry, size_t numCellI,
                                    size_t /*numCellJ*/ = 0)
    : MxGeometryIFromIj(geometry, numCellI), m_geometryRectilinear(geometry)
  {
    setAxis();
  }

  MbVec3d getCoord(size_t i, size_t j) const override
  {
    MbVec3d c;
    c[m_axisX] = m_geometryRectilinear.getX(i);
    c[m_axisY] = m_geometryRectilinear.getY(j);
    c[m_axisZ] = m_geometryRectilinear.getDistance();
    return c;
  }
  using MxGeometryIFromIj::getCoord;

  void update(size_t numCellI, size_t numCellJ) override
  {
    MxGeometryIFromIj::update(numCellI, numCellJ);
    setAxis();
  }

private:
  void setAxis();

  const MiSurfaceGeometryRectilinear& m_geometryRectilinear;
  size_t m_axisX = 0;
  size_t m_axisY = 1;
  size_t m_axisZ = 2;
};

// A curvilinear volume by flat node index.
class MxGeometryIFromIjk : virtual public MiGeometryIjk, public MxGeometryIAdaptor, public MxIToIjk
{
public:
  MxGeometryIFromIjk(const MiGeometryIjk& geometry, size_t numCellI, size_t numCellJ, size_t /*numCellK*/)
    : MxGeometryIAdaptor(geometry), MxIToIjk(numCellI, numCellJ, false), m_geometryIjk(&geometry)
  {
  }

  MbVec3d getCoord(size_t n) const override
  {
    size_t i, j, k;
    getIjk(n, i, j, k);
    return getCoord(i, j, k);
  }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override { return m_geometryIjk->getCoord(i, j, k); }
  virtual void update(size_t numCellI, size_t numCellJ, size_t /*numCellK*/) { MxIToIjk::update(numCellI, numCellJ); }

protected:
  MxGeometryIFromIjk(const MiGeometry& geometry, size_t numCellI, size_t numCellJ)
    : MxGeometryIAdaptor(geometry), MxIToIjk(numCellI, numCellJ, false)
  {
  }

private:
  const MiGeometryIjk* m_geometryIjk = nullptr;
};

// A regular volume by IJK index: node (0, 0, 0) at the box's lower corner.
class MxGeometryIjkFromVolumeRegular : public MxGeometryIjkAdaptor
{
public:
  MxGeometryIjkFromVolumeRegular(const MiGeometryRegular& geometry, size_t numCellI, size_t numCellJ, size_t numCellK)
    : MxGeometryIjkAdaptor(geometry), m_geometryRegular(geometry)
  {
    geomIjkRegular.init(geometry, numCellI, numCellJ, numCellK);
  }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override { return geomIjkRegular.getCoord(i, j, k); }
  void update(size_t numCellI, size_t numCellJ, size_t numCellK) override
  {
    geomIjkRegular.init(m_geometryRegular, numCellI, numCellJ, numCellK);
  }

private:
  const MiGeometryRegular& m_geometryRegular;
  MeGeometryRegular geomIjkRegular;
};

// A rectilinear volume by IJK index.
class MxGeometryIjkFromVolumeRectilinear : public MxGeometryIjkAdaptor
{
public:
  explicit MxGeometryIjkFromVolumeRectilinear(const MiVolumeGeometryRectilinear& geometry)
    : MxGeometryIjkAdaptor(geometry), m_geometryRectilinear(geometry)
  {
  }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override
  {
    return MbVec3d(m_geometryRectilinear.getX(i), m_geometryRectilinear.getY(j), m_geometryRectilinear.getZ(k));
  }

private:
  const MiVolumeGeometryRectilinear& m_geometryRectilinear;
};

// A regular volume by flat node index.
class MxGeometryIFromVolumeRegular : public MxGeometryIFromIjk
{
public:
  MxGeometryIFromVolumeRegular(const MiGeometryRegular& geometry, size_t numCellI, size_t numCellJ, size_t numCellK)
    : MxGeometryIFromIjk(geometry, numCellI, numCellJ), geomIjkRegular(geometry, numCellI, numCellJ, numCellK)
  {
  }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override { return geomIjkRegular.getCoord(i, j, k); }
  using MxGeometryIFromIjk::getCoord;
  void update(size_t numCellI, size_t numCellJ, size_t numCellK) override
  {
    MxGeometryIFromIjk::update(numCellI, numCellJ, numCellK);
    geomIjkRegular.update(numCellI, numCellJ, numCellK);
  }

private:
  MxGeometryIjkFromVolumeRegular geomIjkRegular;
};

// A rectilinear volume by flat node index.
class MxGeometryIFromVolumeRectilinear : public MxGeometryIFromIjk
{
public:
  MxGeometryIFromVolumeRectilinear(const MiVolumeGeometryRectilinear& geometry, size_t numCellI, size_t numCellJ,
                                   size_t /*numCellK*/)
    : MxGeometryIFromIjk(geometry, numCellI, numCellJ), m_geometryRectilinear(geometry)
  {
  }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override
  {
    return MbVec3d(m_geometryRectilinear.getX(i), m_geometryRectilinear.getY(j), m_geometryRectilinear.getZ(k));
  }
  using MxGeometryIFromIjk::getCoord;

private:
  const MiVolumeGeometryRectilinear& m_geometryRectilinear;
};

// A regular line: node n at getMin() + n (getMax() - getMin()) / numCell, signs kept.
class MxGeometryIFromLineRegular : public MxGeometryIAdaptor
{
public:
  MxGeometryIFromLineRegular(const MiGeometryRegular& geometry, size_t numCell)
    : MxGeometryIAdaptor(geometry), m_geometryRegular(geometry)
  {
    update(numCell);
  }
  MbVec3d getCoord(size_t n) const override { return m_origin + m_dxyz * double(n); }
  void update(size_t numCell)
  {
    m_origin = m_geometryRegular.getMin();
    m_dxyz = (m_geometryRegular.getMax() - m_geometryRegular.getMin()) / double(numCell);
  }

private:
  const MiGeometryRegular& m_geometryRegular;
  MbVec3d m_origin;
  MbVec3d m_dxyz;
};

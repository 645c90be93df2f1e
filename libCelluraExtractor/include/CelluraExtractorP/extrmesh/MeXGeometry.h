#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometryI.h>
#include <CelluraNexo/mesh/geometry/MiGeometryIj.h>

#include <Quillon/SoBufferObject.h>

// Geometries of extracted meshes: explicit ones hand out their coordinate array as a buffer object.
class MeXGeometry : virtual public MiGeometry
{
};

class MeXGeometryExplicit : virtual public MeXGeometry
{
public:
  virtual const SoBufferObject* getBuffer() const = 0;
};

class MeXGeometryI : virtual public MiGeometryI, virtual public MeXGeometryExplicit
{
public:
  virtual size_t getSize() const = 0;
};

class MeXGeometryIj : virtual public MiGeometryIj, virtual public MeXGeometryExplicit
{
};

class MiCell;
class MiVolumeCell;

// The writer through which a tessellator adds output nodes.
class MeWGeometryI : virtual public MeXGeometryI
{
public:
  virtual void addInterpolatedCoord(const MbVec3d& coord, const MbVec3d& pcoord) = 0;
  virtual void addInputCoord(const MbVec3d& coord, size_t nodeId) = 0;
  virtual void addCellCenter(const MiCell* cell, const MiGeometryI& inputGeometry) = 0;
  virtual void addFacetCenter(const MiVolumeCell* cell, size_t facetId, const MiGeometryI& inputGeometry) = 0;
};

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

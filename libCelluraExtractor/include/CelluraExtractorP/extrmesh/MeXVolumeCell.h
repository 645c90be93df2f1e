#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// A volume cell of an extracted mesh, which knows its facet normals and its volume.
class MeXVolumeCell : public MiVolumeCell
{
public:
  virtual MbVec3d getFacetNormal(size_t facet, const MiGeometryI* geometry) const = 0;
  virtual double getVolume(const MiGeometryI* geometry) const = 0;
};

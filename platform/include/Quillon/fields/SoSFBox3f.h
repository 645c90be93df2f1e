#pragma once
#include <Quillon/SbBox3f.h>
#include <Quillon/fields/SoSubField.h>

class SoSFBox3f : public SoSFieldT<SbBox3f, SoSFBox3f>
{
  QLN_FIELD_BODY(SoSFBox3f, SoSFieldT, "SFBox3f")
  using SoSFieldT::setValue;
  void setValue(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax)
  {
    SoSFieldT::setValue(SbBox3f(xmin, ymin, zmin, xmax, ymax, zmax));
  }
};

#pragma once
#include <Quillon/SbVec3d.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec3d : public SoSFieldT<SbVec3d, SoSFVec3d, SoVecFieldIO<SbVec3d>>
{
  QLN_FIELD_BODY(SoSFVec3d, SoSFieldT, "SFVec3d")
  using SoSFieldT::setValue;
  void setValue(double x, double y, double z) { SoSFieldT::setValue(SbVec3d(x, y, z)); }
};

#pragma once
#include <Quillon/SbVec3f.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec3f : public SoSFieldT<SbVec3f, SoSFVec3f, SoVecFieldIO<SbVec3f>>
{
  QLN_FIELD_BODY(SoSFVec3f, SoSFieldT, "SFVec3f")
  using SoSFieldT::setValue;
  void setValue(float x, float y, float z) { SoSFieldT::setValue(SbVec3f(x, y, z)); }
};

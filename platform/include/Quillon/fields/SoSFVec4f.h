#pragma once
#include <Quillon/SbVec4f.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec4f : public SoSFieldT<SbVec4f, SoSFVec4f, SoVecFieldIO<SbVec4f>>
{
  QLN_FIELD_BODY(SoSFVec4f, SoSFieldT, "SFVec4f")
  using SoSFieldT::setValue;
  void setValue(float x, float y, float z, float w) { SoSFieldT::setValue(SbVec4f(x, y, z, w)); }
};

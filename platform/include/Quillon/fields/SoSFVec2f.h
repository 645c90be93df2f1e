#pragma once
#include <Quillon/SbVec2f.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec2f : public SoSFieldT<SbVec2f, SoSFVec2f, SoVecFieldIO<SbVec2f>>
{
  QLN_FIELD_BODY(SoSFVec2f, SoSFieldT, "SFVec2f")
  using SoSFieldT::setValue;
  void setValue(float x, float y) { SoSFieldT::setValue(SbVec2f(x, y)); }
};

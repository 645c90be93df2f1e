#pragma once
#include <Quillon/SbVec2d.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec2d : public SoSFieldT<SbVec2d, SoSFVec2d, SoVecFieldIO<SbVec2d>>
{
  QLN_FIELD_BODY(SoSFVec2d, SoSFieldT, "SFVec2d")
  using SoSFieldT::setValue;
  void setValue(double x, double y) { SoSFieldT::setValue(SbVec2d(x, y)); }
};

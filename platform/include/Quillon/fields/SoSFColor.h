#pragma once
#include <Quillon/SbColor.h>
#include <Quillon/fields/SoSubField.h>

class SoSFColor : public SoSFieldT<SbColor, SoSFColor, SoVecFieldIO<SbColor>>
{
  QLN_FIELD_BODY(SoSFColor, SoSFieldT, "SFColor")
  using SoSFieldT::setValue;
  void setValue(float r, float g, float b) { SoSFieldT::setValue(SbColor(r, g, b)); }
  void setHSVValue(float h, float s, float v) { SoSFieldT::setValue(SbColor().setHSVValue(h, s, v)); }
};

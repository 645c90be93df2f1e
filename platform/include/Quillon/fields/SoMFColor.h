#pragma once
#include <Quillon/SbColor.h>
#include <Quillon/fields/SoSubField.h>

class SoMFColor : public SoMFieldT<SbColor, SoMFColor, SoVecFieldIO<SbColor>>
{
  QLN_FIELD_BODY(SoMFColor, SoMFieldT, "MFColor")
  using SoMFieldT::set1Value;
  using SoMFieldT::setValues;
  void set1Value(int index, float r, float g, float b) { SoMFieldT::set1Value(index, SbColor(r, g, b)); }
};

#pragma once
#include <Quillon/SbVec2f.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec2f : public SoMFieldT<SbVec2f, SoMFVec2f, SoVecFieldIO<SbVec2f>>
{
  QLN_FIELD_BODY(SoMFVec2f, SoMFieldT, "MFVec2f")
  using SoMFieldT::set1Value;
  using SoMFieldT::setValues;
  void set1Value(int index, float x, float y) { SoMFieldT::set1Value(index, SbVec2f(x, y)); }
};

#pragma once
#include <Quillon/SbVec2i32.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec2i32 : public SoSFieldT<SbVec2i32, SoSFVec2i32, SoVecFieldIO<SbVec2i32>>
{
  QLN_FIELD_BODY(SoSFVec2i32, SoSFieldT, "SFVec2i32")
  using SoSFieldT::setValue;
  void setValue(int32_t x, int32_t y) { SoSFieldT::setValue(SbVec2i32(x, y)); }
};

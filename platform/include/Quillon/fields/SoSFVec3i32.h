#pragma once
#include <Quillon/SbVec3i32.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec3i32 : public SoSFieldT<SbVec3i32, SoSFVec3i32, SoVecFieldIO<SbVec3i32>>
{
  QLN_FIELD_BODY(SoSFVec3i32, SoSFieldT, "SFVec3i32")
  using SoSFieldT::setValue;
  void setValue(int32_t x, int32_t y, int32_t z) { SoSFieldT::setValue(SbVec3i32(x, y, z)); }
};

#pragma once
#include <Quillon/SbVec2i32.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec2i32 : public SoMFieldT<SbVec2i32, SoMFVec2i32, SoVecFieldIO<SbVec2i32>>
{
  QLN_FIELD_BODY(SoMFVec2i32, SoMFieldT, "MFVec2i32")
};

#pragma once
#include <Quillon/SbVec3i32.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec3i32 : public SoMFieldT<SbVec3i32, SoMFVec3i32, SoVecFieldIO<SbVec3i32>>
{
  QLN_FIELD_BODY(SoMFVec3i32, SoMFieldT, "MFVec3i32")
};

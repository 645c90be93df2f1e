#pragma once
#include <Quillon/SbBox3i32.h>
#include <Quillon/fields/SoSubField.h>

class SoSFBox3i32 : public SoSFieldT<SbBox3i32, SoSFBox3i32>
{
  QLN_FIELD_BODY(SoSFBox3i32, SoSFieldT, "SFBox3i32")
};

#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFInt32 : public SoSFieldT<int32_t, SoSFInt32>
{
  QLN_FIELD_BODY(SoSFInt32, SoSFieldT, "SFInt32")
};

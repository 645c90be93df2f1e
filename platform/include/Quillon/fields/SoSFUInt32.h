#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFUInt32 : public SoSFieldT<uint32_t, SoSFUInt32>
{
  QLN_FIELD_BODY(SoSFUInt32, SoSFieldT, "SFUInt32")
};

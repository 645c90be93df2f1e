#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFUInt32 : public SoMFieldT<uint32_t, SoMFUInt32>
{
  QLN_FIELD_BODY(SoMFUInt32, SoMFieldT, "MFUInt32")
};

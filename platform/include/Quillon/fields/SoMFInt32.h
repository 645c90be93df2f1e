#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFInt32 : public SoMFieldT<int32_t, SoMFInt32>
{
  QLN_FIELD_BODY(SoMFInt32, SoMFieldT, "MFInt32")
};

#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFFloat : public SoMFieldT<float, SoMFFloat>
{
  QLN_FIELD_BODY(SoMFFloat, SoMFieldT, "MFFloat")
};

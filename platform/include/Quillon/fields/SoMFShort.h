#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFShort : public SoMFieldT<short, SoMFShort>
{
  QLN_FIELD_BODY(SoMFShort, SoMFieldT, "MFShort")
};

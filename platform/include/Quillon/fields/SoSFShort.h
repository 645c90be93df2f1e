#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFShort : public SoSFieldT<short, SoSFShort>
{
  QLN_FIELD_BODY(SoSFShort, SoSFieldT, "SFShort")
};

#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFUShort : public SoSFieldT<unsigned short, SoSFUShort>
{
  QLN_FIELD_BODY(SoSFUShort, SoSFieldT, "SFUShort")
};

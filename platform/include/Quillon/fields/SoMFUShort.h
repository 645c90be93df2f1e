#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFUShort : public SoMFieldT<unsigned short, SoMFUShort>
{
  QLN_FIELD_BODY(SoMFUShort, SoMFieldT, "MFUShort")
};

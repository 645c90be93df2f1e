#pragma once
#include <Quillon/SbString.h>
#include <Quillon/fields/SoSubField.h>

class SoMFString : public SoMFieldT<SbString, SoMFString>
{
  QLN_FIELD_BODY(SoMFString, SoMFieldT, "MFString")
};

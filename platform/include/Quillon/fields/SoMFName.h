#pragma once
#include <Quillon/SbName.h>
#include <Quillon/fields/SoSubField.h>

class SoMFName : public SoMFieldT<SbName, SoMFName>
{
  QLN_FIELD_BODY(SoMFName, SoMFieldT, "MFName")
};

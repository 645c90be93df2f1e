#pragma once
#include <Quillon/SbName.h>
#include <Quillon/fields/SoSubField.h>

class SoSFName : public SoSFieldT<SbName, SoSFName>
{
  QLN_FIELD_BODY(SoSFName, SoSFieldT, "SFName")
};

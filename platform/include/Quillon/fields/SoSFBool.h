#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFBool : public SoSFieldT<SbBool, SoSFBool, SoBoolFieldIO>
{
  QLN_FIELD_BODY(SoSFBool, SoSFieldT, "SFBool")
};

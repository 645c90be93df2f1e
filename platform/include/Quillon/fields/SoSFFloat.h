#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFFloat : public SoSFieldT<float, SoSFFloat>
{
  QLN_FIELD_BODY(SoSFFloat, SoSFieldT, "SFFloat")
};

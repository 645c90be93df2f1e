#pragma once
#include <Quillon/fields/SoSubField.h>

class SoSFDouble : public SoSFieldT<double, SoSFDouble>
{
  QLN_FIELD_BODY(SoSFDouble, SoSFieldT, "SFDouble")
};

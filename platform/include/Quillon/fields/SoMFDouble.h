#pragma once
#include <Quillon/fields/SoSubField.h>

class SoMFDouble : public SoMFieldT<double, SoMFDouble>
{
  QLN_FIELD_BODY(SoMFDouble, SoMFieldT, "MFDouble")
};

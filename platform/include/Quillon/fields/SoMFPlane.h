#pragma once
#include <Quillon/SbPlane.h>
#include <Quillon/fields/SoSubField.h>

class SoMFPlane : public SoMFieldT<SbPlane, SoMFPlane>
{
  QLN_FIELD_BODY(SoMFPlane, SoMFieldT, "MFPlane")
};

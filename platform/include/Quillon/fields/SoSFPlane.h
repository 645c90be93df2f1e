#pragma once
#include <Quillon/SbPlane.h>
#include <Quillon/fields/SoSubField.h>

class SoSFPlane : public SoSFieldT<SbPlane, SoSFPlane>
{
  QLN_FIELD_BODY(SoSFPlane, SoSFieldT, "SFPlane")
};

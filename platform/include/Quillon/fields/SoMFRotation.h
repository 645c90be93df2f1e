#pragma once
#include <Quillon/SbRotation.h>
#include <Quillon/fields/SoSubField.h>

class SoMFRotation : public SoMFieldT<SbRotation, SoMFRotation>
{
  QLN_FIELD_BODY(SoMFRotation, SoMFieldT, "MFRotation")
};

#pragma once
#include <Quillon/SbRotation.h>
#include <Quillon/fields/SoSubField.h>

class SoSFRotation : public SoSFieldT<SbRotation, SoSFRotation>
{
  QLN_FIELD_BODY(SoSFRotation, SoSFieldT, "SFRotation")
  using SoSFieldT::setValue;
  void setValue(const SbVec3f& axis, float radians) { SoSFieldT::setValue(SbRotation(axis, radians)); }
  void setValue(float q0, float q1, float q2, float q3) { SoSFieldT::setValue(SbRotation(q0, q1, q2, q3)); }
};

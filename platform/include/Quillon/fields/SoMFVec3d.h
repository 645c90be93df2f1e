#pragma once
#include <Quillon/SbVec3d.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec3d : public SoMFieldT<SbVec3d, SoMFVec3d, SoVecFieldIO<SbVec3d>>
{
  QLN_FIELD_BODY(SoMFVec3d, SoMFieldT, "MFVec3d")
};

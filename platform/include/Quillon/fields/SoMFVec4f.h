#pragma once
#include <Quillon/SbVec4f.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec4f : public SoMFieldT<SbVec4f, SoMFVec4f, SoVecFieldIO<SbVec4f>>
{
  QLN_FIELD_BODY(SoMFVec4f, SoMFieldT, "MFVec4f")
};

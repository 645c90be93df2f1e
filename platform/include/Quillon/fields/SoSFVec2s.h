#pragma once
#include <Quillon/SbVec2s.h>
#include <Quillon/fields/SoSubField.h>

class SoSFVec2s : public SoSFieldT<SbVec2s, SoSFVec2s, SoVecFieldIO<SbVec2s>>
{
  QLN_FIELD_BODY(SoSFVec2s, SoSFieldT, "SFVec2s")
  using SoSFieldT::setValue;
  void setValue(short x, short y) { SoSFieldT::setValue(SbVec2s(x, y)); }
};

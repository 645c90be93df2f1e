#pragma once
#include <Quillon/SbVec3f.h>
#include <Quillon/fields/SoSubField.h>

class SoMFVec3f : public SoMFieldT<SbVec3f, SoMFVec3f, SoVecFieldIO<SbVec3f>>
{
  QLN_FIELD_BODY(SoMFVec3f, SoMFieldT, "MFVec3f")
  using SoMFieldT::set1Value;
  using SoMFieldT::setValues;
  void set1Value(int index, float x, float y, float z) { SoMFieldT::set1Value(index, SbVec3f(x, y, z)); }
  void setValues(int start, int num, const float xyz[][3])
  {
    for (int i = 0; i < num; ++i)
      set1Value(start + i, xyz[i][0], xyz[i][1], xyz[i][2]);
  }
};

#pragma once
#include <Quillon/SbMatrix.h>
#include <Quillon/fields/SoSubField.h>

class SoSFMatrix : public SoSFieldT<SbMatrix, SoSFMatrix>
{
  QLN_FIELD_BODY(SoSFMatrix, SoSFieldT, "SFMatrix")
};

#pragma once
#include <Quillon/SbString.h>
#include <Quillon/fields/SoSubField.h>

class SoSFString : public SoSFieldT<SbString, SoSFString>
{
  QLN_FIELD_BODY(SoSFString, SoSFieldT, "SFString")
  using SoSFieldT::setValue;
  void setValue(const char* text) { SoSFieldT::setValue(SbString(text)); }
  SoSFString& operator=(const char* text)
  {
    setValue(text);
    return *this;
  }
};

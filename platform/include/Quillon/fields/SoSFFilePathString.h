#pragma once
#include <Quillon/SbString.h>
#include <Quillon/fields/SoSubField.h>

// A file path: same text form as a string field.
class SoSFFilePathString : public SoSFieldT<SbString, SoSFFilePathString>
{
  QLN_FIELD_BODY(SoSFFilePathString, SoSFieldT, "SFFilePathString")
  using SoSFieldT::setValue;
  void setValue(const char* text) { SoSFieldT::setValue(SbString(text)); }
  // Forward slashes only, no doubled separators.
  static SbString cleanupValue(const SbString& path);
};

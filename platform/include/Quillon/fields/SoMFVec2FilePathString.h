#pragma once
// Multiple-value field of file path pairs, e.g. (application path, render-unit path).
#include <Quillon/SbString.h>
#include <Quillon/fields/SoSubField.h>

// Two strings, read and written as the components of a vector.
struct SbVec2String
{
  typedef SbString ValueType;
  static const int Dimension = 2;
  SbVec2String() = default;
  SbVec2String(const SbString& first, const SbString& second) : m_v{first, second} {}
  SbString& operator[](int i) { return m_v[i]; }
  const SbString& operator[](int i) const { return m_v[i]; }
  bool operator==(const SbVec2String& other) const { return m_v[0] == other.m_v[0] && m_v[1] == other.m_v[1]; }
  bool operator!=(const SbVec2String& other) const { return !(*this == other); }

private:
  SbString m_v[2];
};

class SoMFVec2FilePathString : public SoMFieldT<SbVec2String, SoMFVec2FilePathString, SoVecFieldIO<SbVec2String>>
{
  QLN_FIELD_BODY(SoMFVec2FilePathString, SoMFieldT, "MFVec2FilePathString")
};

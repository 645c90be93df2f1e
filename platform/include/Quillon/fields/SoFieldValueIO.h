#pragma once
#include <Quillon/SbBase.h>
#include <cstdint>

class SoInput;
class SoOutput;

// Scene-file text form of one field value. Specialised per value type in the kernel.
template <typename T>
struct SoFieldIO
{
  static SbBool read(SoInput* in, T& value);
  static void write(SoOutput* out, const T& value);
};

// Fixed-size vectors: their components separated by blanks.
template <typename V>
struct SoVecFieldIO
{
  static SbBool read(SoInput* in, V& value)
  {
    for (int i = 0; i < V::Dimension; ++i)
      if (!SoFieldIO<typename V::ValueType>::read(in, value[i]))
        return FALSE;
    return TRUE;
  }
  static void write(SoOutput* out, const V& value);
};

// SbBool is an int: its text form is TRUE/FALSE, so it has a policy of its own.
struct SoBoolFieldIO
{
  static SbBool read(SoInput* in, SbBool& value);
  static void write(SoOutput* out, const SbBool& value);
};

void qlnWriteBlank(SoOutput* out);

template <typename V>
void SoVecFieldIO<V>::write(SoOutput* out, const V& value)
{
  for (int i = 0; i < V::Dimension; ++i)
  {
    if (i)
      qlnWriteBlank(out);
    SoFieldIO<typename V::ValueType>::write(out, value[i]);
  }
}

class SbString;
class SbName;
class SbRotation;
class SbMatrix;
class SbPlane;
class SbBox3f;
class SbBox3i32;

// clang-format off
template <> SbBool SoFieldIO<int>::read(SoInput*, int&);
template <> void SoFieldIO<int>::write(SoOutput*, const int&);
template <> SbBool SoFieldIO<unsigned int>::read(SoInput*, unsigned int&);
template <> void SoFieldIO<unsigned int>::write(SoOutput*, const unsigned int&);
template <> SbBool SoFieldIO<short>::read(SoInput*, short&);
template <> void SoFieldIO<short>::write(SoOutput*, const short&);
template <> SbBool SoFieldIO<unsigned short>::read(SoInput*, unsigned short&);
template <> void SoFieldIO<unsigned short>::write(SoOutput*, const unsigned short&);
template <> SbBool SoFieldIO<float>::read(SoInput*, float&);
template <> void SoFieldIO<float>::write(SoOutput*, const float&);
template <> SbBool SoFieldIO<double>::read(SoInput*, double&);
template <> void SoFieldIO<double>::write(SoOutput*, const double&);
template <> SbBool SoFieldIO<SbString>::read(SoInput*, SbString&);
template <> void SoFieldIO<SbString>::write(SoOutput*, const SbString&);
template <> SbBool SoFieldIO<SbName>::read(SoInput*, SbName&);
template <> void SoFieldIO<SbName>::write(SoOutput*, const SbName&);
template <> SbBool SoFieldIO<SbRotation>::read(SoInput*, SbRotation&);
template <> void SoFieldIO<SbRotation>::write(SoOutput*, const SbRotation&);
template <> SbBool SoFieldIO<SbMatrix>::read(SoInput*, SbMatrix&);
template <> void SoFieldIO<SbMatrix>::write(SoOutput*, const SbMatrix&);
template <> SbBool SoFieldIO<SbPlane>::read(SoInput*, SbPlane&);
template <> void SoFieldIO<SbPlane>::write(SoOutput*, const SbPlane&);
template <> SbBool SoFieldIO<SbBox3f>::read(SoInput*, SbBox3f&);
template <> void SoFieldIO<SbBox3f>::write(SoOutput*, const SbBox3f&);
template <> SbBool SoFieldIO<SbBox3i32>::read(SoInput*, SbBox3i32&);
template <> void SoFieldIO<SbBox3i32>::write(SoOutput*, const SbBox3i32&);
// clang-format on

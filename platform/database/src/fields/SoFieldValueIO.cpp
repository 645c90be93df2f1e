#include <Quillon/SbBox3f.h>
#include <Quillon/SbBox3i32.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbName.h>
#include <Quillon/SbPlane.h>
#include <Quillon/SbRotation.h>
#include <Quillon/SbString.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/fields/SoFieldValueIO.h>

void qlnWriteBlank(SoOutput* out)
{
  out->write(' ');
}

// Numbers map straight onto SoInput/SoOutput.
#define QLN_NUMBER_IO(T, ReadT, WriteT)                                                                                \
  template <>                                                                                                          \
  SbBool SoFieldIO<T>::read(SoInput* in, T& value)                                                                     \
  {                                                                                                                    \
    ReadT v;                                                                                                           \
    if (!in->read(v))                                                                                                  \
      return FALSE;                                                                                                    \
    value = static_cast<T>(v);                                                                                         \
    return TRUE;                                                                                                       \
  }                                                                                                                    \
  template <>                                                                                                          \
  void SoFieldIO<T>::write(SoOutput* out, const T& value)                                                              \
  {                                                                                                                    \
    out->write(static_cast<WriteT>(value));                                                                            \
  }

QLN_NUMBER_IO(int, int, int)
QLN_NUMBER_IO(unsigned int, unsigned int, unsigned int)
QLN_NUMBER_IO(short, short, short)
QLN_NUMBER_IO(unsigned short, unsigned short, unsigned short)
QLN_NUMBER_IO(float, float, float)
QLN_NUMBER_IO(double, double, double)

SbBool SoBoolFieldIO::read(SoInput* in, SbBool& value)
{
  SbName name;
  if (!in->skipWhiteSpace() || in->eof())
    return FALSE;
  char c;
  in->get(c);
  in->putBack(c);
  if (c == '0' || c == '1')
  {
    int i;
    if (!in->read(i) || (i != 0 && i != 1))
      return FALSE;
    value = i;
    return TRUE;
  }
  if (!in->read(name, TRUE))
    return FALSE;
  if (name == "TRUE")
    value = TRUE;
  else if (name == "FALSE")
    value = FALSE;
  else
    return FALSE;
  return TRUE;
}

void SoBoolFieldIO::write(SoOutput* out, const SbBool& value)
{
  out->write(value ? "TRUE" : "FALSE");
}

namespace
{
void writeQuoted(SoOutput* out, const SbString& s)
{
  out->write('"');
  for (int i = 0; i < s.getLength(); ++i)
  {
    if (s[i] == '"' || s[i] == '\\')
      out->write('\\');
    out->write(s[i]);
  }
  out->write('"');
}
} // namespace

template <>
SbBool SoFieldIO<SbString>::read(SoInput* in, SbString& value)
{
  return in->read(value);
}

template <>
void SoFieldIO<SbString>::write(SoOutput* out, const SbString& value)
{
  writeQuoted(out, value);
}

template <>
SbBool SoFieldIO<SbName>::read(SoInput* in, SbName& value)
{
  SbString s;
  if (!in->read(s))
    return FALSE;
  value = SbName(s);
  return TRUE;
}

template <>
void SoFieldIO<SbName>::write(SoOutput* out, const SbName& value)
{
  writeQuoted(out, value.toString());
}

// Rotation: axis and angle in radians.
template <>
SbBool SoFieldIO<SbRotation>::read(SoInput* in, SbRotation& value)
{
  SbVec3f axis;
  float angle;
  if (!SoVecFieldIO<SbVec3f>::read(in, axis) || !in->read(angle))
    return FALSE;
  value.setValue(axis, angle);
  return TRUE;
}

template <>
void SoFieldIO<SbRotation>::write(SoOutput* out, const SbRotation& value)
{
  SbVec3f axis;
  float angle;
  value.getValue(axis, angle);
  SoVecFieldIO<SbVec3f>::write(out, axis);
  out->write(' ');
  out->write(angle);
}

template <>
SbBool SoFieldIO<SbMatrix>::read(SoInput* in, SbMatrix& value)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!in->read(value[i][j]))
        return FALSE;
  return TRUE;
}

template <>
void SoFieldIO<SbMatrix>::write(SoOutput* out, const SbMatrix& value)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      if (i || j)
        out->write(' ');
      out->write(value[i][j]);
    }
}

// Plane: normal then distance from the origin.
template <>
SbBool SoFieldIO<SbPlane>::read(SoInput* in, SbPlane& value)
{
  SbVec3f normal;
  float distance;
  if (!SoVecFieldIO<SbVec3f>::read(in, normal) || !in->read(distance))
    return FALSE;
  value = SbPlane(normal, distance);
  return TRUE;
}

template <>
void SoFieldIO<SbPlane>::write(SoOutput* out, const SbPlane& value)
{
  SoVecFieldIO<SbVec3f>::write(out, value.getNormal());
  out->write(' ');
  out->write(value.getDistanceFromOrigin());
}

// Boxes: min corner then max corner.
template <typename Box>
static SbBool readBox(SoInput* in, Box& value)
{
  typename Box::VecType lo, hi;
  if (!SoVecFieldIO<typename Box::VecType>::read(in, lo) || !SoVecFieldIO<typename Box::VecType>::read(in, hi))
    return FALSE;
  value.setBounds(lo, hi);
  return TRUE;
}

template <typename Box>
static void writeBox(SoOutput* out, const Box& value)
{
  SoVecFieldIO<typename Box::VecType>::write(out, value.getMin());
  out->write(' ');
  SoVecFieldIO<typename Box::VecType>::write(out, value.getMax());
}

template <>
SbBool SoFieldIO<SbBox3f>::read(SoInput* in, SbBox3f& value)
{
  return readBox(in, value);
}

template <>
void SoFieldIO<SbBox3f>::write(SoOutput* out, const SbBox3f& value)
{
  writeBox(out, value);
}

template <>
SbBool SoFieldIO<SbBox3i32>::read(SoInput* in, SbBox3i32& value)
{
  return readBox(in, value);
}

template <>
void SoFieldIO<SbBox3i32>::write(SoOutput* out, const SbBox3i32& value)
{
  writeBox(out, value);
}

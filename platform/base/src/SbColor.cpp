// RGB and RGBA colours: HSV conversion and packed 32-bit forms.

#include <Quillon/SbColor.h>
#include <Quillon/SbColorRGBA.h>

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t toByte(float c)
{
  // NaN counts as 0.
  const float clamped = c > 0.f ? std::min(c, 1.f) : 0.f;
  return static_cast<std::uint32_t>(std::lround(clamped * 255.f));
}

float fromByte(std::uint32_t word, int shift)
{
  return static_cast<float>((word >> shift) & 0xFFu) / 255.f;
}

// Four channels into one word, the first channel in the high byte.
std::uint32_t pack(float c0, float c1, float c2, float c3)
{
  return toByte(c0) << 24 | toByte(c1) << 16 | toByte(c2) << 8 | toByte(c3);
}

} // namespace

SbColor& SbColor::setHSVValue(float h, float s, float v)
{
  if (s <= 0.f)
  {
    setValue(v, v, v);
    return *this;
  }
  float sector = (h - std::floor(h)) * 6.f; // hue 1 wraps to 0
  if (sector >= 6.f)
    sector = 0.f;
  const int i = static_cast<int>(sector);
  const float f = sector - static_cast<float>(i);
  const float p = v * (1.f - s);
  const float q = v * (1.f - s * f);
  const float t = v * (1.f - s * (1.f - f));
  switch (i)
  {
  case 0: setValue(v, t, p); break;
  case 1: setValue(q, v, p); break;
  case 2: setValue(p, v, t); break;
  case 3: setValue(p, q, v); break;
  case 4: setValue(t, p, v); break;
  default: setValue(v, p, q); break;
  }
  return *this;
}

void SbColor::getHSVValue(float& h, float& s, float& v) const
{
  const float r = (*this)[0], g = (*this)[1], b = (*this)[2];
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float delta = max - min;
  v = max;
  s = max > 0.f ? delta / max : 0.f;
  if (!(delta > 0.f))
  {
    h = 0.f;
    return;
  }
  if (max == r)
    h = (g - b) / delta;
  else if (max == g)
    h = 2.f + (b - r) / delta;
  else
    h = 4.f + (r - g) / delta;
  h /= 6.f;
  if (h < 0.f)
    h += 1.f;
}

SbColor& SbColor::setPackedValue(std::uint32_t orderedRGBA, float& transparency)
{
  setValue(fromByte(orderedRGBA, 24), fromByte(orderedRGBA, 16), fromByte(orderedRGBA, 8));
  transparency = 1.f - fromByte(orderedRGBA, 0);
  return *this;
}

std::uint32_t SbColor::getPackedValue(float transparency) const
{
  return pack((*this)[0], (*this)[1], (*this)[2], 1.f - transparency);
}

SbColorRGBA& SbColorRGBA::setPackedValue(std::uint32_t orderedRGBA)
{
  setValue(fromByte(orderedRGBA, 24), fromByte(orderedRGBA, 16), fromByte(orderedRGBA, 8), fromByte(orderedRGBA, 0));
  return *this;
}

std::uint32_t SbColorRGBA::getPackedValue() const
{
  return pack((*this)[0], (*this)[1], (*this)[2], (*this)[3]);
}

SbColorRGBA& SbColorRGBA::setLEPackedValue(std::uint32_t packed)
{
  setValue(fromByte(packed, 0), fromByte(packed, 8), fromByte(packed, 16), fromByte(packed, 24));
  return *this;
}

std::uint32_t SbColorRGBA::getLEPackedValue() const
{
  return pack((*this)[3], (*this)[2], (*this)[1], (*this)[0]);
}

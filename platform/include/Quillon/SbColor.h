#pragma once
// RGB colour of three floats in [0, 1]; starts black.
// Packed values are 0xRRGGBBAA, each channel rounded to the nearest of 0..255 after clamping to
// [0, 1]; alpha is the opacity, 1 - transparency.

#include <Quillon/SbVec3f.h>

#include <cstdint>

class SbColor : public SbVec3f
{
public:
  using SbVec3f::SbVec3f;
  SbColor(const SbVec3f& rgb) : SbVec3f(rgb) {}

  // Hue, saturation and value each in [0, 1] (a hue of 1 is the hue of 0, red).
  SbColor& setHSVValue(float h, float s, float v);
  SbColor& setHSVValue(const float hsv[3]) { return setHSVValue(hsv[0], hsv[1], hsv[2]); }
  void getHSVValue(float& h, float& s, float& v) const;
  void getHSVValue(float hsv[3]) const { getHSVValue(hsv[0], hsv[1], hsv[2]); }

  SbColor& setPackedValue(std::uint32_t orderedRGBA, float& transparency);
  std::uint32_t getPackedValue(float transparency = 0.f) const;
};

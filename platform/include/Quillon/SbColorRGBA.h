#pragma once
// RGBA colour of four floats (red, green, blue, alpha), compared component by component; starts
// as transparent black (0, 0, 0, 0).
// getPackedValue gives 0xRRGGBBAA (red in the high byte); the LE forms give the word whose
// little-endian bytes are R, G, B, A (red in the low byte). Channels are clamped to [0, 1] and
// rounded to the nearest of 0..255.

#include <Quillon/SbColor.h>
#include <Quillon/SbVec4f.h>

#include <cstdint>

class SbColorRGBA : public SbVec4f
{
public:
  using SbVec4f::SbVec4f;
  SbColorRGBA(const SbVec4f& rgba) : SbVec4f(rgba) {}
  SbColorRGBA(const SbColor& rgb, float alpha) : SbVec4f(rgb[0], rgb[1], rgb[2], alpha) {}

  SbColor getRGB() const { return SbColor((*this)[0], (*this)[1], (*this)[2]); }
  float getAlpha() const { return (*this)[3]; }

  SbColorRGBA& setPackedValue(std::uint32_t orderedRGBA);
  std::uint32_t getPackedValue() const;
  SbColorRGBA& setLEPackedValue(std::uint32_t packed);
  std::uint32_t getLEPackedValue() const;
};

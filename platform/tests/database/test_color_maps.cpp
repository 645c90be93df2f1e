// Colour-map generator: predefined maps, user maps in each layout, packing.
#include <Quillon/misc/SoColorMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> generate(SoColorMap::PredefinedColorMap map, size_t n)
{
  std::vector<float> out(4 * n, -1.f);
  EXPECT_TRUE(SoColorMapGenerator::generateColorMap(map, SoColorMap::RGB_ALPHA, nullptr, 0, n, out.data()));
  return out;
}

float luminance(const std::vector<float>& map, size_t i)
{
  return 0.2126f * map[4 * i] + 0.7152f * map[4 * i + 1] + 0.0722f * map[4 * i + 2];
}
} // namespace

TEST(ColorMaps, EveryPredefinedMapGivesFourValuesPerEntryInTheUnitRange)
{
  for (int m = SoColorMap::GRAY; m < SoColorMap::NUM_PREDEFINED_COLOR_MAPS; ++m)
    for (size_t n : {1u, 2u, 256u, 1000u})
    {
      const auto map = generate(static_cast<SoColorMap::PredefinedColorMap>(m), n);
      ASSERT_EQ(map.size(), 4 * n);
      for (float v : map)
        ASSERT_TRUE(v >= 0.f && v <= 1.f) << "map " << m << " n " << n << " value " << v;
    }
}

TEST(ColorMaps, GrayRisesMonotonicallyAndOrderedMapsRiseInLightness)
{
  const auto gray = generate(SoColorMap::GRAY, 256);
  EXPECT_FLOAT_EQ(gray[0], 0.f);
  EXPECT_FLOAT_EQ(gray[4 * 255], 1.f);
  for (size_t i = 1; i < 256; ++i)
    for (size_t c = 0; c < 4; ++c)
      EXPECT_GT(gray[4 * i + c], gray[4 * (i - 1) + c]) << "entry " << i << " component " << c;
  EXPECT_EQ(generate(SoColorMap::GREY, 16), generate(SoColorMap::GRAY, 16));
  // Sequential maps: lightness never falls along the map.
  for (auto m : {SoColorMap::TEMPERATURE, SoColorMap::PHYSICS, SoColorMap::GLOW, SoColorMap::INTENSITY,
                 SoColorMap::VOLREN_RED, SoColorMap::VOLREN_GREEN})
  {
    const auto map = generate(m, 128);
    for (size_t i = 1; i < 128; ++i)
      EXPECT_GE(luminance(map, i) + 1e-6f, luminance(map, i - 1)) << "map " << m << " entry " << i;
  }
  const auto reversed = generate(SoColorMap::INTENSITY_REVERSED, 64);
  EXPECT_GT(luminance(reversed, 0), luminance(reversed, 63));
}

TEST(ColorMaps, UserMapsInEachLayout)
{
  struct Case
  {
    SoColorMap::ColorMapFormat format;
    size_t components;
    std::vector<float> values; // two entries
    std::vector<float> first;  // RGBA of the first entry
    std::vector<float> last;
  };
  const Case cases[] = {
      {SoColorMap::ALPHA, 1, {0.2f, 0.8f}, {1, 1, 1, 0.2f}, {1, 1, 1, 0.8f}},
      {SoColorMap::LUMINANCE, 1, {0.2f, 0.8f}, {0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}},
      {SoColorMap::LUMINANCE_ALPHA, 2, {0.2f, 0.4f, 0.8f, 0.6f}, {0.2f, 0.2f, 0.2f, 0.4f}, {0.8f, 0.8f, 0.8f, 0.6f}},
      {SoColorMap::RGB, 3, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}},
      {SoColorMap::RGB_ALPHA, 4, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}, {0.1f, 0.2f, 0.3f, 0.4f},
       {0.5f, 0.6f, 0.7f, 0.8f}},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(SoColorMapGenerator::getNumComponents(c.format), c.components);
    // Same size: the entries as they are.
    std::vector<float> out(8);
    ASSERT_TRUE(SoColorMapGenerator::generateColorMap(SoColorMap::NONE, c.format, c.values.data(), 2, 2, out.data()));
    for (size_t k = 0; k < 4; ++k)
    {
      EXPECT_FLOAT_EQ(out[k], c.first[k]) << "format " << c.format;
      EXPECT_FLOAT_EQ(out[4 + k], c.last[k]) << "format " << c.format;
    }
    // Resampled to 5 entries: the middle entry lies halfway.
    std::vector<float> wide(20);
    ASSERT_TRUE(SoColorMapGenerator::generateColorMap(SoColorMap::NONE, c.format, c.values.data(), 2, 5, wide.data()));
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(wide[8 + k], (c.first[k] + c.last[k]) / 2.f, 1e-6f) << "format " << c.format;
  }
  // Out-of-range user values are clamped; no user entries is refused.
  const float wild[4] = {-1.f, 2.f, 0.5f, 7.f};
  std::vector<float> out(4, -5.f);
  ASSERT_TRUE(SoColorMapGenerator::generateColorMap(SoColorMap::NONE, SoColorMap::RGB_ALPHA, wild, 1, 1, out.data()));
  EXPECT_EQ(out, (std::vector<float>{0.f, 1.f, 0.5f, 1.f}));
  EXPECT_FALSE(SoColorMapGenerator::generateColorMap(SoColorMap::NONE, SoColorMap::RGB_ALPHA, nullptr, 0, 4, out.data()));
}

TEST(ColorMaps, PackingPutsRedInTheLowByteAndRounds)
{
  const float colors[8] = {1.f, 0.f, 0.5f, 0.25f, -1.f, 2.f, 0.002f, 0.999f};
  uint32_t packed[2] = {0, 0};
  SoColorMapGenerator::packColorMap(2, colors, packed);
  EXPECT_EQ(packed[0], 0x40'80'00'FFu);
  EXPECT_EQ(packed[1], 0xFF'01'FF'00u);
}

TEST(ColorMaps, LabelMapIsOpaqueWithDistinctNeighbours)
{
  const auto labels = generate(SoColorMap::LABEL_256, 256);
  EXPECT_EQ(labels[3], 0.f) << "label 0 is background";
  for (size_t i = 1; i < 256; ++i)
  {
    EXPECT_EQ(labels[4 * i + 3], 1.f);
    float diff = 0.f;
    for (size_t c = 0; c < 3; ++c)
      diff += std::fabs(labels[4 * i + c] - labels[4 * (i - 1) + c]);
    EXPECT_GT(diff, 0.1f) << "labels " << i - 1 << " and " << i;
  }
}

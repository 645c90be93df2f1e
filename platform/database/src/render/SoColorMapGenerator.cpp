#include <Quillon/misc/SoColorMap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
struct Stop
{
  float t;
  float r, g, b;
};

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// Colour of a piecewise-linear map at t in [0, 1].
std::array<float, 3> interpolate(const std::vector<Stop>& stops, float t)
{
  if (t <= stops.front().t)
    return {stops.front().r, stops.front().g, stops.front().b};
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].t)
    {
      const Stop& a = stops[i - 1];
      const Stop& b = stops[i];
      const float u = (t - a.t) / (b.t - a.t);
      return {a.r + u * (b.r - a.r), a.g + u * (b.g - a.g), a.b + u * (b.b - a.b)};
    }
  return {stops.back().r, stops.back().g, stops.back().b};
}

// Control points of the predefined maps; lightness runs monotonically along the sequential
// maps and symmetrically around the centre of the diverging ones.
const std::vector<Stop>& stopsOf(SoColorMap::PredefinedColorMap map)
{
  static const std::vector<Stop> gray{{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 1.f, 1.f}};
  static const std::vector<Stop> reversed{{0.f, 1.f, 1.f, 1.f}, {1.f, 0.f, 0.f, 0.f}};
  // Black body: black, purple, red, orange, pale yellow.
  static const std::vector<Stop> temperature{{0.f, 0.f, 0.f, 0.02f},  {0.25f, 0.34f, 0.06f, 0.43f},
                                             {0.5f, 0.73f, 0.21f, 0.33f}, {0.75f, 0.98f, 0.56f, 0.04f},
                                             {1.f, 0.99f, 1.f, 0.64f}};
  // Dark blue, teal, green, yellow.
  static const std::vector<Stop> physics{{0.f, 0.27f, 0.f, 0.33f},   {0.25f, 0.23f, 0.32f, 0.55f},
                                         {0.5f, 0.13f, 0.57f, 0.55f}, {0.75f, 0.37f, 0.79f, 0.38f},
                                         {1.f, 0.99f, 0.91f, 0.14f}};
  // Blue to red through cyan, green and yellow with smoothly varying lightness.
  static const std::vector<Stop> standard{{0.f, 0.19f, 0.07f, 0.23f},  {0.2f, 0.27f, 0.51f, 0.99f},
                                          {0.4f, 0.1f, 0.9f, 0.71f},   {0.6f, 0.64f, 0.99f, 0.24f},
                                          {0.8f, 0.98f, 0.6f, 0.13f},  {1.f, 0.48f, 0.02f, 0.01f}};
  static const std::vector<Stop> glow{{0.f, 0.f, 0.f, 0.f}, {0.4f, 0.8f, 0.f, 0.f}, {0.8f, 1.f, 0.85f, 0.f},
                                      {1.f, 1.f, 1.f, 1.f}};
  static const std::vector<Stop> blueRed{{0.f, 0.f, 0.f, 1.f}, {0.5f, 0.5f, 0.f, 0.5f}, {1.f, 1.f, 0.f, 0.f}};
  static const std::vector<Stop> seismic{{0.f, 0.f, 0.f, 0.3f}, {0.25f, 0.f, 0.f, 1.f}, {0.5f, 1.f, 1.f, 1.f},
                                         {0.75f, 1.f, 0.f, 0.f}, {1.f, 0.5f, 0.f, 0.f}};
  static const std::vector<Stop> blueWhiteRed{{0.f, 0.23f, 0.3f, 0.75f}, {0.5f, 0.87f, 0.87f, 0.87f},
                                              {1.f, 0.71f, 0.02f, 0.15f}};
  static const std::vector<Stop> red{{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}};
  static const std::vector<Stop> green{{0.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 1.f, 0.f}};
  // Air dark, soft tissue reddish, bone pale.
  static const std::vector<Stop> airway{{0.f, 0.f, 0.f, 0.f}, {0.3f, 0.35f, 0.15f, 0.1f}, {0.6f, 0.85f, 0.45f, 0.35f},
                                        {1.f, 1.f, 0.95f, 0.85f}};
  static const std::vector<Stop> airwaySurfaces{{0.f, 0.2f, 0.05f, 0.05f}, {0.5f, 0.9f, 0.55f, 0.45f},
                                                {1.f, 1.f, 0.9f, 0.8f}};
  switch (map)
  {
  case SoColorMap::TEMPERATURE:
    return temperature;
  case SoColorMap::PHYSICS:
    return physics;
  case SoColorMap::STANDARD:
    return standard;
  case SoColorMap::GLOW:
    return glow;
  case SoColorMap::BLUE_RED:
    return blueRed;
  case SoColorMap::SEISMIC:
    return seismic;
  case SoColorMap::BLUE_WHITE_RED:
    return blueWhiteRed;
  case SoColorMap::VOLREN_RED:
    return red;
  case SoColorMap::VOLREN_GREEN:
    return green;
  case SoColorMap::AIRWAY:
    return airway;
  case SoColorMap::AIRWAY_SURFACES:
    return airwaySurfaces;
  case SoColorMap::INTENSITY_REVERSED:
    return reversed;
  default:
    return gray;
  }
}

// Label colours: hues spread by the golden angle, lightness alternating.
std::array<float, 3> labelColor(size_t i)
{
  const float hue = std::fmod(static_cast<float>(i) * 0.618034f, 1.f) * 6.f;
  const float value = i % 2 == 0 ? 0.95f : 0.7f;
  const float saturation = 0.75f;
  const int sector = static_cast<int>(hue) % 6;
  const float f = hue - std::floor(hue);
  const float p = value * (1.f - saturation);
  const float q = value * (1.f - saturation * f);
  const float t = value * (1.f - saturation * (1.f - f));
  switch (sector)
  {
  case 0:
    return {value, t, p};
  case 1:
    return {q, value, p};
  case 2:
    return {p, value, t};
  case 3:
    return {p, q, value};
  case 4:
    return {t, p, value};
  default:
    return {value, p, q};
  }
}

// RGBA of one user entry.
std::array<float, 4> userEntry(SoColorMap::ColorMapFormat format, const float* v)
{
  switch (format)
  {
  case SoColorMap::ALPHA:
    return {1.f, 1.f, 1.f, v[0]};
  case SoColorMap::LUMINANCE:
    return {v[0], v[0], v[0], 1.f};
  case SoColorMap::LUMINANCE_ALPHA:
    return {v[0], v[0], v[0], v[1]};
  case SoColorMap::RGB:
    return {v[0], v[1], v[2], 1.f};
  default:
    return {v[0], v[1], v[2], v[3]};
  }
}
} // namespace

size_t SoColorMapGenerator::getNumComponents(SoColorMap::ColorMapFormat format)
{
  switch (format)
  {
  case SoColorMap::ALPHA:
  case SoColorMap::LUMINANCE:
    return 1;
  case SoColorMap::LUMINANCE_ALPHA:
    return 2;
  case SoColorMap::RGB:
    return 3;
  case SoColorMap::RGB_ALPHA:
    return 4;
  }
  return 0;
}

bool SoColorMapGenerator::generateColorMap(SoColorMap::PredefinedColorMap map, SoColorMap::ColorMapFormat format,
                                           const float* userValues, size_t numUserEntries, size_t numEntries,
                                           float* out)
{
  if (map < SoColorMap::NONE || map >= SoColorMap::NUM_PREDEFINED_COLOR_MAPS || out == nullptr)
    return false;
  if (map == SoColorMap::NONE)
  {
    const size_t components = getNumComponents(format);
    if (components == 0 || userValues == nullptr || numUserEntries == 0)
      return false;
    for (size_t i = 0; i < numEntries; ++i)
    {
      // Position of entry i among the user entries.
      const double x = numEntries > 1 ? static_cast<double>(i) * static_cast<double>(numUserEntries - 1) /
                                            static_cast<double>(numEntries - 1)
                                      : 0.0;
      const size_t k = std::min(numUserEntries - 1, static_cast<size_t>(x));
      const size_t k1 = std::min(numUserEntries - 1, k + 1);
      const float u = static_cast<float>(x - static_cast<double>(k));
      const std::array<float, 4> a = userEntry(format, userValues + k * components);
      const std::array<float, 4> b = userEntry(format, userValues + k1 * components);
      for (size_t c = 0; c < 4; ++c)
        out[i * 4 + c] = clamp01(a[c] + u * (b[c] - a[c]));
    }
    return true;
  }
  for (size_t i = 0; i < numEntries; ++i)
  {
    const float t = numEntries > 1 ? static_cast<float>(i) / static_cast<float>(numEntries - 1) : 0.f;
    std::array<float, 3> rgb;
    float alpha = t;
    if (map == SoColorMap::LABEL_256)
    {
      rgb = labelColor(i);
      alpha = i == 0 ? 0.f : 1.f;
    }
    else
    {
      rgb = interpolate(stopsOf(map), t);
      if (map == SoColorMap::INTENSITY_REVERSED)
        alpha = 1.f - t;
    }
    for (size_t c = 0; c < 3; ++c)
      out[i * 4 + c] = clamp01(rgb[c]);
    out[i * 4 + 3] = clamp01(alpha);
  }
  return true;
}

void SoColorMapGenerator::packColorMap(size_t n, const float* colors, uint32_t* out)
{
  for (size_t i = 0; i < n; ++i)
  {
    uint32_t packed = 0;
    for (size_t c = 0; c < 4; ++c)
    {
      const auto byte = static_cast<uint32_t>(std::lround(clamp01(colors[i * 4 + c]) * 255.f));
      packed |= byte << (8 * c);
    }
    out[i] = packed;
  }
}

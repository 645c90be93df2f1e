#pragma once
#include <cstddef>
#include <cstdint>

// Colour maps: predefined maps and the layouts of user maps.
class SoColorMap
{
public:
  enum PredefinedColorMap
  {
    NONE = 0,
    GRAY = 1,
    GREY = GRAY,
    TEMPERATURE = 2,
    PHYSICS = 3,
    STANDARD = 4,
    GLOW = 5,
    BLUE_RED = 6,
    SEISMIC = 7,
    BLUE_WHITE_RED = 8,
    INTENSITY = 9,
    LABEL_256 = 10,
    VOLREN_RED = 11,
    VOLREN_GREEN = 12,
    AIRWAY = 13,
    AIRWAY_SURFACES = 14,
    INTENSITY_REVERSED = 15
  };
  static constexpr int NUM_PREDEFINED_COLOR_MAPS = 16;

  // Floats per user entry: ALPHA a; LUMINANCE l; LUMINANCE_ALPHA l, a; RGB r, g, b;
  // RGB_ALPHA r, g, b, a.
  enum ColorMapFormat
  {
    ALPHA = 0,
    LUMINANCE = 1,
    LUMINANCE_ALPHA = 2,
    RGB = 3,
    RGB_ALPHA = 4
  };
};

// Builds colour maps of n entries as R, G, B, A floats in [0, 1] and packs them into bytes.
// The predefined maps run in perceptually ordered steps from low to high values; their opacity
// rises with the value (falls for INTENSITY_REVERSED), except LABEL_256 (opaque distinct
// colours, entry 0 transparent).
class SoColorMapGenerator
{
public:
  static size_t getNumComponents(SoColorMap::ColorMapFormat format);
  // Fills out (4 * numEntries floats) from the predefined map, or for NONE from the user
  // entries (numUserEntries entries laid out in format, resampled linearly to numEntries).
  // FALSE, with out untouched, for an unknown map or format, or NONE without user entries.
  static bool generateColorMap(SoColorMap::PredefinedColorMap map, SoColorMap::ColorMapFormat format,
                               const float* userValues, size_t numUserEntries, size_t numEntries, float* out);
  // n colours of 4 floats to 32-bit colours: red in bits 0-7, green 8-15, blue 16-23, alpha
  // 24-31; each float clamped to [0, 1] and rounded to the nearest of 0..255.
  static void packColorMap(size_t n, const float* colors, uint32_t* out);
};

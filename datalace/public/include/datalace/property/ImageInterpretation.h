#pragma once

#include <cstdint>

namespace datalace
{

// What the channels of a sample mean. The high four bits give the family.
enum class ImageInterpretation : int32_t
{
    UNKNOWN = 0,
    GRAYSCALE = 1,
    LABEL = 2,
    BINARY = 3,
    CIE_XYZ = 17,
    CIE_XYZ_CHROMATICITY = 18,
    CIE_UVW = 20,
    CIE_LUV = 21,
    CIE_LAB = 22,
    RGB = 33,
    RGB_CHROMATICITY = 34,
    SRGB = 35,
    YUV = 49,
    YCC = 50,
    YIQ = 51,
    YDD = 52,
    HSL = 65,
    HSV = 66,
    CMYK = 81,
    MULTISPECTRAL = 255,
};

} // namespace datalace

#include <datalace/property/ImageInfoProperty.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

#include <map>

namespace datalace
{

namespace
{

struct InterpretationDescription
{
    uint64_t channelCount;
    std::string stringRepresentation;
};

// Filled while the library loads, only read afterwards.
const std::map<ImageInterpretation, InterpretationDescription> INTERPRETATION_DESCRIPTION = {
    {ImageInterpretation::UNKNOWN, {0, "UNKNOWN"}},
    {ImageInterpretation::GRAYSCALE, {1, "GRAYSCALE"}},
    {ImageInterpretation::LABEL, {1, "LABEL"}},
    {ImageInterpretation::BINARY, {1, "BINARY"}},
    {ImageInterpretation::CIE_XYZ, {3, "CIE XYZ"}},
    {ImageInterpretation::CIE_XYZ_CHROMATICITY, {3, "CIE XYZ CHROMATICITY"}},
    {ImageInterpretation::CIE_UVW, {3, "CIE UVW"}},
    {ImageInterpretation::CIE_LUV, {3, "CIE LUV"}},
    {ImageInterpretation::CIE_LAB, {3, "CIE LAB"}},
    {ImageInterpretation::RGB, {3, "RGB"}},
    {ImageInterpretation::RGB_CHROMATICITY, {3, "RGB CHROMATICITY"}},
    {ImageInterpretation::SRGB, {3, "SRGB"}},
    {ImageInterpretation::YUV, {3, "YUV"}},
    {ImageInterpretation::YCC, {3, "YCC"}},
    {ImageInterpretation::YIQ, {3, "YIQ"}},
    {ImageInterpretation::YDD, {3, "YDD"}},
    {ImageInterpretation::HSL, {3, "HSL"}},
    {ImageInterpretation::HSV, {3, "HSV"}},
    {ImageInterpretation::CMYK, {4, "CMYK"}},
    {ImageInterpretation::MULTISPECTRAL, {0, "MULTISPECTRAL"}},
};

std::string imageInterpretationToString(ImageInterpretation interpretation)
{
    const auto found = INTERPRETATION_DESCRIPTION.find(interpretation);
    return found == INTERPRETATION_DESCRIPTION.end() ? std::string() : found->second.stringRepresentation;
}

} // namespace

struct ImageInfoProperty::Private
{
    ImageType m_axesInterpretation;
    ImageInterpretation m_interpretation;
    bool m_hasAlpha;
    uint64_t m_bitDepth;
    Vector2d m_valueRange;
};

ImageInfoProperty::ImageInfoProperty(ImageType type, ImageInterpretation interpretation, bool hasAlpha,
                                     size_t bitDepth, const Vector2d& valueRange)
    : m_private(std::make_unique<Private>(Private{type, interpretation, hasAlpha, bitDepth, valueRange}))
{
}

ImageInfoProperty::ImageInfoProperty(ImageType type, ImageInterpretation interpretation, bool hasAlpha,
                                     DataType dataType)
    : ImageInfoProperty(type, interpretation, hasAlpha, dataType.bitDepth(), DataType::standardRange(dataType))
{
}

ImageInfoProperty::ImageInfoProperty(DataType dataType)
    : ImageInfoProperty(ImageTypeId::UNKNOWN, ImageInterpretation::UNKNOWN, false, dataType)
{
}

ImageInfoProperty::ImageInfoProperty(ImageType type, DataType dataType)
    : ImageInfoProperty(type, ImageInterpretation::UNKNOWN, false, dataType)
{
}

ImageInfoProperty::ImageInfoProperty(const ImageInfoProperty& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

ImageInfoProperty::ImageInfoProperty(ImageInfoProperty&& other) noexcept = default;

ImageInfoProperty& ImageInfoProperty::operator=(const ImageInfoProperty& other)
{
    if (other.m_private && other.m_private != m_private)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

ImageInfoProperty& ImageInfoProperty::operator=(ImageInfoProperty&& other) noexcept = default;

ImageInfoProperty::~ImageInfoProperty() = default;

ImageType ImageInfoProperty::axesInterpretation() const { return m_private->m_axesInterpretation; }
ImageInterpretation ImageInfoProperty::interpretation() const { return m_private->m_interpretation; }
bool ImageInfoProperty::hasAlpha() const { return m_private->m_hasAlpha; }
size_t ImageInfoProperty::bitDepth() const { return m_private->m_bitDepth; }
Vector2d ImageInfoProperty::valueRange() const { return m_private->m_valueRange; }

void ImageInfoProperty::setAxesInterpretation(ImageType type) { m_private->m_axesInterpretation = type; }
void ImageInfoProperty::setInterpretation(ImageInterpretation interpretation) { m_private->m_interpretation = interpretation; }
void ImageInfoProperty::setAlpha(bool hasAlpha) { m_private->m_hasAlpha = hasAlpha; }
void ImageInfoProperty::setBitDepth(size_t bitdepth) { m_private->m_bitDepth = bitdepth; }
void ImageInfoProperty::setValueRange(const Vector2d& range) { m_private->m_valueRange = range; }

bool ImageInfoProperty::operator==(const ImageInfoProperty& other) const
{
    const Private& a = *m_private;
    const Private& b = *other.m_private;
    return a.m_axesInterpretation == b.m_axesInterpretation && a.m_interpretation == b.m_interpretation &&
           a.m_hasAlpha == b.m_hasAlpha && a.m_bitDepth == b.m_bitDepth && a.m_valueRange == b.m_valueRange;
}

size_t ImageInfoProperty::channelCount(ImageInterpretation interpretation)
{
    if (interpretation == ImageInterpretation::UNKNOWN)
        throw Error("Channel count is not available for an UNKNOWN interpretation");
    if (interpretation == ImageInterpretation::MULTISPECTRAL)
        throw Error("Channel count is not available for a MULTISPECTRAL interpretation");
    const auto found = INTERPRETATION_DESCRIPTION.find(interpretation);
    if (found == INTERPRETATION_DESCRIPTION.end())
        throw Error("Channel count is not available for this interpretation");
    return found->second.channelCount;
}

std::string ImageInfoProperty::toString() const
{
    return fmt::format("Interpretation={0}, hasAlpha={1}, ValueRange={2}, AxesInterpretation={3}",
                       imageInterpretationToString(m_private->m_interpretation), m_private->m_hasAlpha,
                       m_private->m_valueRange.toString(), m_private->m_axesInterpretation.toString());
}

} // namespace datalace

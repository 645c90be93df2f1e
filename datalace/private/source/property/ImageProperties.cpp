#include <datalace/property/ImageProperties.h>

#include <datalace/InternalLogger.h>

#include <fmt/format.h>

namespace datalace
{

struct ImageProperties::Private
{
    SpatialCalibrationProperty m_calibration;
    ImageInfoProperty m_imageInfo;
};

ImageProperties::ImageProperties(const SpatialCalibrationProperty& calibration, const ImageInfoProperty& imageInfo)
    : m_private(std::make_unique<Private>(Private{calibration, imageInfo}))
{
}

ImageProperties::ImageProperties(const ImageProperties& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

ImageProperties::ImageProperties(ImageProperties&& other) noexcept = default;

ImageProperties& ImageProperties::operator=(const ImageProperties& other)
{
    if (other.m_private && other.m_private != m_private)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

ImageProperties& ImageProperties::operator=(ImageProperties&& other) noexcept = default;

ImageProperties::~ImageProperties() = default;

const SpatialCalibrationProperty& ImageProperties::calibration() const { return m_private->m_calibration; }
SpatialCalibrationProperty& ImageProperties::calibration() { return m_private->m_calibration; }
const ImageInfoProperty& ImageProperties::imageInfo() const { return m_private->m_imageInfo; }
ImageInfoProperty& ImageProperties::imageInfo() { return m_private->m_imageInfo; }

bool ImageProperties::operator==(const ImageProperties& other) const
{
    return m_private->m_calibration == other.m_private->m_calibration &&
           m_private->m_imageInfo == other.m_private->m_imageInfo;
}

std::string ImageProperties::toString() const
{
    return fmt::format("calibration={{{0}}}, imageInfo={{{1}}}", m_private->m_calibration.toString(),
                       m_private->m_imageInfo.toString());
}

bool ImageProperties::isCompatibleWith(const VectorXu64& shape, DataType type) const
{
    const ImageInfoProperty& info = m_private->m_imageInfo;
    const ImageType axes = info.axesInterpretation();

    if (axes != ImageTypeId::UNKNOWN && axes.dimensionCount() != shape.size())
    {
        DATALACE_LOG_INFO("Dimension Info type is not compatible with shape");
        return false;
    }
    if (info.bitDepth() > type.bitDepth())
    {
        DATALACE_LOG_INFO("Pixel Info bitdepth is not compatible with type");
        return false;
    }
    if (type.primitiveType() != PrimitiveTypeId::FLOATING_POINT)
    {
        const Vector2d standard = DataType::standardRange(type);
        const Vector2d stored = info.valueRange();
        if (standard[0] > stored[0] || stored[1] > standard[1])
        {
            DATALACE_LOG_INFO("Pixel Info value range is not compatible with type");
            return false;
        }
    }

    const ImageInterpretation interpretation = info.interpretation();
    if (interpretation == ImageInterpretation::UNKNOWN || interpretation == ImageInterpretation::MULTISPECTRAL)
        return true;

    const size_t expectedChannels = ImageInfoProperty::channelCount(interpretation) + (info.hasAlpha() ? 1 : 0);
    if (axes.has(ImageDimension::CHANNEL))
    {
        if (shape[axes.indexDimension(ImageDimension::CHANNEL)] != expectedChannels)
        {
            DATALACE_LOG_INFO("Sample Info image interpretation in multi-channel image is not compatible with shape");
            return false;
        }
    }
    else if (type.elementCount() != expectedChannels)
    {
        DATALACE_LOG_INFO("Sample Info image interpretation is not compatible with type dimension");
        return false;
    }
    return true;
}

std::shared_ptr<ImageProperties> ImageProperties::clone() const
{
    return std::make_shared<ImageProperties>(*this);
}

std::shared_ptr<ImageProperties> ImageProperties::fromDataType(DataType dataType)
{
    // Built first: a type without a standard range throws before anything is allocated.
    const ImageInfoProperty imageInfo(dataType);
    return std::make_shared<ImageProperties>(SpatialCalibrationProperty(), imageInfo);
}

std::shared_ptr<ImageProperties> ImageProperties::fromProperties(const SpatialCalibrationProperty& calibration,
                                                                 const ImageInfoProperty& imageInfo)
{
    return std::make_shared<ImageProperties>(calibration, imageInfo);
}

std::shared_ptr<ImageProperties> ImageProperties::fromProperties(std::shared_ptr<const ImageProperties> properties,
                                                                 const ImageInfoProperty& imageInfo)
{
    return std::make_shared<ImageProperties>(properties->calibration(), imageInfo);
}

std::shared_ptr<ImageProperties> ImageProperties::fromProperties(std::shared_ptr<const ImageProperties> properties,
                                                                 const SpatialCalibrationProperty& calibration)
{
    return std::make_shared<ImageProperties>(calibration, properties->imageInfo());
}

} // namespace datalace

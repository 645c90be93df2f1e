#include <datalace/ImageType.h>

#include <datalace/Exception.h>

#include <bitset>
#include <utility>

namespace datalace
{

namespace
{

constexpr uint64_t flag(ImageDimension dimension)
{
    return ImageType::dimensionFlag(dimension);
}

constexpr uint64_t kImage = flag(ImageDimension::COLUMN) | flag(ImageDimension::ROW);
constexpr uint64_t kVolume = kImage | flag(ImageDimension::SLICE);
constexpr uint64_t kChannel = flag(ImageDimension::CHANNEL);
constexpr uint64_t kSequence = flag(ImageDimension::SEQUENCE);

} // namespace

// Constant-initialised, so usable from other libraries' static initialisers.
const ImageType ImageTypeId::UNKNOWN{uint64_t(0)};
const ImageType ImageTypeId::IMAGE{kImage};
const ImageType ImageTypeId::VOLUME{kVolume};
const ImageType ImageTypeId::MULTISPECTRAL_IMAGE{kImage | kChannel};
const ImageType ImageTypeId::MULTISPECTRAL_VOLUME{kVolume | kChannel};
const ImageType ImageTypeId::IMAGE_SEQUENCE{kImage | kSequence};
const ImageType ImageTypeId::VOLUME_SEQUENCE{kVolume | kSequence};
const ImageType ImageTypeId::MULTISPECTRAL_IMAGE_SEQUENCE{kImage | kChannel | kSequence};
const ImageType ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE{kVolume | kChannel | kSequence};

ImageType::ImageType(const ImageDimension* dimensionsList, size_t count)
    : m_value(0)
{
    for (size_t i = 0; i < count; ++i)
        add(dimensionsList[i]);
}

ImageType::ImageType(std::initializer_list<ImageDimension> dimensions)
    : ImageType(dimensions.begin(), dimensions.size())
{
}

bool ImageType::has(ImageDimension dimension) const
{
    return (m_value & dimensionFlag(dimension)) != 0;
}

void ImageType::add(ImageDimension dimension)
{
    m_value |= dimensionFlag(dimension);
}

void ImageType::add(ImageType other)
{
    m_value |= other.m_value;
}

void ImageType::remove(ImageDimension dimension)
{
    m_value &= ~dimensionFlag(dimension);
}

void ImageType::remove(ImageType other)
{
    m_value &= ~other.m_value;
}

void ImageType::remove(size_t index)
{
    remove(dimension(index));
}

size_t ImageType::dimensionCount() const
{
    return std::bitset<64>(m_value).count();
}

ImageDimension ImageType::dimension(size_t index) const
{
    if (index >= dimensionCount())
        throw Error("Given index does not match a dimension in ImageType");
    size_t seen = 0;
    for (int bit = 0; bit < 64; ++bit)
    {
        if ((m_value >> bit) & 1)
        {
            if (seen == index)
                return static_cast<ImageDimension>(bit);
            ++seen;
        }
    }
    throw Error("Given index does not match a dimension in ImageType");
}

size_t ImageType::indexDimension(ImageDimension dimension) const
{
    if (!has(dimension))
        throw Error("Given dimension does not exist in current ImageType");
    const uint64_t upToDimension = (dimensionFlag(dimension) << 1) - 1;
    return std::bitset<64>(m_value & upToDimension).count() - 1;
}

ImageType ImageType::operator|(ImageDimension dimension) const
{
    ImageType result(*this);
    result.add(dimension);
    return result;
}

std::string ImageType::toString() const
{
    static const std::pair<const ImageType*, const char*> names[] = {
        {&ImageTypeId::IMAGE, "IMAGE"},
        {&ImageTypeId::VOLUME, "VOLUME"},
        {&ImageTypeId::MULTISPECTRAL_IMAGE, "MULTISPECTRAL_IMAGE"},
        {&ImageTypeId::MULTISPECTRAL_VOLUME, "MULTISPECTRAL_VOLUME"},
        {&ImageTypeId::IMAGE_SEQUENCE, "IMAGE_SEQUENCE"},
        {&ImageTypeId::VOLUME_SEQUENCE, "VOLUME_SEQUENCE"},
        {&ImageTypeId::MULTISPECTRAL_IMAGE_SEQUENCE, "MULTISPECTRAL_IMAGE_SEQUENCE"},
        {&ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE, "MULTISPECTRAL_VOLUME_SEQUENCE"},
    };
    for (const auto& [type, name] : names)
        if (*type == *this)
            return name;
    return "UNKNOWN";
}

} // namespace datalace

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace datalace
{

enum class ImageDimension : int
{
    COLUMN = 0,
    ROW = 1,
    SLICE = 2,
    CHANNEL = 3,
    SEQUENCE = 4,
};

// Set of the kinds of axes an image has, as a bit mask (bit d for dimension d). It also fixes
// the order of the image's axes: the present dimensions in increasing enumerator order.
class ImageType
{
public:
    constexpr ImageType()
        : m_value(0)
    {
    }
    constexpr explicit ImageType(uint64_t value)
        : m_value(value)
    {
    }
    constexpr ImageType(ImageDimension dimension)
        : m_value(dimensionFlag(dimension))
    {
    }
    ImageType(const ImageDimension* dimensionsList, size_t count);
    ImageType(std::initializer_list<ImageDimension> dimensions);

    static constexpr uint64_t dimensionFlag(ImageDimension dimension)
    {
        return uint64_t(1) << static_cast<int>(dimension);
    }

    bool has(ImageDimension dimension) const;
    void add(ImageDimension dimension);
    void add(ImageType other);
    void remove(ImageDimension dimension);
    void remove(ImageType other);
    // Removes dimension(index); throws Error as dimension() does.
    void remove(size_t index);

    size_t dimensionCount() const;
    // The index-th present dimension in increasing enumerator order; throws Error when absent.
    ImageDimension dimension(size_t index) const;
    // Position of a present dimension in that order; throws Error when absent.
    size_t indexDimension(ImageDimension dimension) const;

    ImageType operator|(ImageDimension dimension) const;
    bool operator==(ImageType other) const { return m_value == other.m_value; }
    bool operator!=(ImageType other) const { return m_value != other.m_value; }

    uint64_t value() const { return m_value; }
    // Name of the equal predefined constant, "UNKNOWN" for any other set.
    std::string toString() const;

private:
    uint64_t m_value;
};

// How the axes of an image are to be read.
using AxesInterpretation = ImageType;

// Predefined image kinds.
struct ImageTypeId
{
    static const ImageType UNKNOWN;
    static const ImageType IMAGE;
    static const ImageType VOLUME;
    static const ImageType MULTISPECTRAL_IMAGE;
    static const ImageType MULTISPECTRAL_VOLUME;
    static const ImageType IMAGE_SEQUENCE;
    static const ImageType VOLUME_SEQUENCE;
    static const ImageType MULTISPECTRAL_IMAGE_SEQUENCE;
    static const ImageType MULTISPECTRAL_VOLUME_SEQUENCE;
};

} // namespace datalace

#pragma once

#include <datalace/DataType.h>
#include <datalace/ImageType.h>
#include <datalace/Vector.h>
#include <datalace/property/ImageInterpretation.h>

#include <cstddef>
#include <memory>
#include <string>

namespace datalace
{

// How the samples of an image are read: its axes, the meaning of the channels, an optional
// alpha channel after them, the significant bits of a component and their value range.
class ImageInfoProperty
{
public:
    ImageInfoProperty(ImageType type, ImageInterpretation interpretation, bool hasAlpha, size_t bitDepth,
                      const Vector2d& valueRange);
    // Bit depth and standard range of `dataType`; throws Error for a non-numeric type.
    ImageInfoProperty(ImageType type, ImageInterpretation interpretation, bool hasAlpha, DataType dataType);
    // Axes UNKNOWN, interpretation UNKNOWN, no alpha.
    explicit ImageInfoProperty(DataType dataType);
    // Interpretation UNKNOWN, no alpha.
    ImageInfoProperty(ImageType type, DataType dataType);
    ImageInfoProperty(const ImageInfoProperty& other);
    ImageInfoProperty(ImageInfoProperty&& other) noexcept;
    // Unchanged for self-assignment or a moved-from source.
    ImageInfoProperty& operator=(const ImageInfoProperty& other);
    ImageInfoProperty& operator=(ImageInfoProperty&& other) noexcept;
    ~ImageInfoProperty();

    ImageType axesInterpretation() const;
    ImageInterpretation interpretation() const;
    bool hasAlpha() const;
    size_t bitDepth() const;
    Vector2d valueRange() const;

    void setAxesInterpretation(ImageType type);
    void setInterpretation(ImageInterpretation interpretation);
    void setAlpha(bool hasAlpha);
    void setBitDepth(size_t bitdepth);
    void setValueRange(const Vector2d& range);

    // All five fields equal, the range compared exactly.
    bool operator==(const ImageInfoProperty& other) const;

    // Channels of the interpretation, alpha not counted. Throws Error for UNKNOWN,
    // MULTISPECTRAL and values outside the enumeration.
    static size_t channelCount(ImageInterpretation interpretation);

    // "Interpretation=RGB, hasAlpha=false, ValueRange=(0, 255), AxesInterpretation=IMAGE"
    std::string toString() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace

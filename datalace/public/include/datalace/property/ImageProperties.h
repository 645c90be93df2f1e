#pragma once

#include <datalace/DataType.h>
#include <datalace/VectorX.h>
#include <datalace/property/ImageInfoProperty.h>
#include <datalace/property/SpatialCalibrationProperty.h>

#include <memory>
#include <string>

namespace datalace
{

// Spatial calibration and image information of one image. Shared as a pointer to const and
// changed only on a fresh clone.
class ImageProperties
{
public:
    ImageProperties(const SpatialCalibrationProperty& calibration, const ImageInfoProperty& imageInfo);
    ImageProperties(const ImageProperties& other);
    ImageProperties(ImageProperties&& other) noexcept;
    // Unchanged for self-assignment or a moved-from source.
    ImageProperties& operator=(const ImageProperties& other);
    ImageProperties& operator=(ImageProperties&& other) noexcept;
    ~ImageProperties();

    const SpatialCalibrationProperty& calibration() const;
    SpatialCalibrationProperty& calibration();
    const ImageInfoProperty& imageInfo() const;
    ImageInfoProperty& imageInfo();

    bool operator==(const ImageProperties& other) const;

    // "calibration={...}, imageInfo={...}"
    std::string toString() const;

    // Whether the image information suits samples of `type` in an array of `shape`. Answers
    // false with the reason logged at info level; the calibration plays no part.
    bool isCompatibleWith(const VectorXu64& shape, DataType type) const;

    std::shared_ptr<ImageProperties> clone() const;

    // Default calibration and ImageInfoProperty(dataType); throws Error for a non-numeric type.
    static std::shared_ptr<ImageProperties> fromDataType(DataType dataType);
    static std::shared_ptr<ImageProperties> fromProperties(const SpatialCalibrationProperty& calibration,
                                                           const ImageInfoProperty& imageInfo);
    // `properties` must not be null.
    static std::shared_ptr<ImageProperties> fromProperties(std::shared_ptr<const ImageProperties> properties,
                                                           const ImageInfoProperty& imageInfo);
    static std::shared_ptr<ImageProperties> fromProperties(std::shared_ptr<const ImageProperties> properties,
                                                           const SpatialCalibrationProperty& calibration);

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace

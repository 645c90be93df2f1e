#pragma once

#include <datalace/Vector.h>
#include <datalace/property/SpatialDirections.h>

#include <memory>
#include <string>

namespace datalace
{

// Where the samples of an image lie: origin of the first sample, spacing along column, row
// and slice, axis directions and the length unit's name. Every value is accepted.
class SpatialCalibrationProperty
{
public:
    // Origin (0, 0, 0), spacing (1, 1, 1), default directions, empty unit.
    SpatialCalibrationProperty();
    explicit SpatialCalibrationProperty(const Vector3d& origin);
    SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing);
    SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing, const SpatialDirections& direction);
    SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing, const SpatialDirections& direction,
                               const std::string& unit);
    SpatialCalibrationProperty(const SpatialCalibrationProperty& other);
    SpatialCalibrationProperty(SpatialCalibrationProperty&& other) noexcept;
    // Unchanged for self-assignment or a moved-from source.
    SpatialCalibrationProperty& operator=(const SpatialCalibrationProperty& other);
    SpatialCalibrationProperty& operator=(SpatialCalibrationProperty&& other) noexcept;
    ~SpatialCalibrationProperty();

    const Vector3d& origin() const;
    const Vector3d& spacing() const;
    const SpatialDirections& directions() const;
    const std::string& unit() const;

    void setOrigin(const Vector3d& origin);
    void setSpacing(const Vector3d& spacing);
    void setDirections(const SpatialDirections& directions);
    void setUnit(const std::string& unit);

    // Exact element-wise; units case-sensitive.
    bool operator==(const SpatialCalibrationProperty& other) const;
    bool operator!=(const SpatialCalibrationProperty& other) const;

    // "origin=(0, 0, 0), spacing=(1, 1, 1), direction={...}, unit=''"
    std::string toString() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace

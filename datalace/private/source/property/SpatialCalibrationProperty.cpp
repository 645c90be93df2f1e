#include <datalace/property/SpatialCalibrationProperty.h>

#include <fmt/format.h>

namespace datalace
{

struct SpatialCalibrationProperty::Private
{
    Vector3d m_origin{0.0, 0.0, 0.0};
    Vector3d m_spacing{1.0, 1.0, 1.0};
    SpatialDirections m_direction;
    std::string m_unit;
};

SpatialCalibrationProperty::SpatialCalibrationProperty()
    : m_private(std::make_unique<Private>())
{
}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin)
    : SpatialCalibrationProperty()
{
    m_private->m_origin = origin;
}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing)
    : SpatialCalibrationProperty(origin)
{
    m_private->m_spacing = spacing;
}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                                                       const SpatialDirections& direction)
    : SpatialCalibrationProperty(origin, spacing)
{
    m_private->m_direction = direction;
}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                                                       const SpatialDirections& direction, const std::string& unit)
    : SpatialCalibrationProperty(origin, spacing, direction)
{
    m_private->m_unit = unit;
}

SpatialCalibrationProperty::SpatialCalibrationProperty(const SpatialCalibrationProperty& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

SpatialCalibrationProperty::SpatialCalibrationProperty(SpatialCalibrationProperty&& other) noexcept = default;

SpatialCalibrationProperty& SpatialCalibrationProperty::operator=(const SpatialCalibrationProperty& other)
{
    if (other.m_private && other.m_private != m_private)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

SpatialCalibrationProperty& SpatialCalibrationProperty::operator=(SpatialCalibrationProperty&& other) noexcept =
    default;

SpatialCalibrationProperty::~SpatialCalibrationProperty() = default;

const Vector3d& SpatialCalibrationProperty::origin() const { return m_private->m_origin; }
const Vector3d& SpatialCalibrationProperty::spacing() const { return m_private->m_spacing; }
const SpatialDirections& SpatialCalibrationProperty::directions() const { return m_private->m_direction; }
const std::string& SpatialCalibrationProperty::unit() const { return m_private->m_unit; }

void SpatialCalibrationProperty::setOrigin(const Vector3d& origin) { m_private->m_origin = origin; }
void SpatialCalibrationProperty::setSpacing(const Vector3d& spacing) { m_private->m_spacing = spacing; }
void SpatialCalibrationProperty::setDirections(const SpatialDirections& directions) { m_private->m_direction = directions; }
void SpatialCalibrationProperty::setUnit(const std::string& unit) { m_private->m_unit = unit; }

bool SpatialCalibrationProperty::operator==(const SpatialCalibrationProperty& other) const
{
    return m_private->m_origin == other.m_private->m_origin && m_private->m_spacing == other.m_private->m_spacing &&
           m_private->m_direction == other.m_private->m_direction && m_private->m_unit == other.m_private->m_unit;
}

bool SpatialCalibrationProperty::operator!=(const SpatialCalibrationProperty& other) const
{
    return !(*this == other);
}

std::string SpatialCalibrationProperty::toString() const
{
    return fmt::format("origin={0}, spacing={1}, direction={{{2}}}, unit='{3}'", m_private->m_origin.toString(),
                       m_private->m_spacing.toString(), m_private->m_direction.toString(), m_private->m_unit);
}

} // namespace datalace

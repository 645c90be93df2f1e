#include <datalace/property/SpatialDirections.h>

#include <fmt/format.h>

namespace datalace
{

SpatialDirections::SpatialDirections()
    : m_columnDir{1.0, 0.0, 0.0}
    , m_rowDir{0.0, 1.0, 0.0}
    , m_sliceDir{0.0, 0.0, 1.0}
{
}

SpatialDirections::SpatialDirections(const Vector3d& columnDirection, const Vector3d& rowDirection)
    : m_columnDir(columnDirection)
    , m_rowDir(rowDirection)
    , m_sliceDir(columnDirection.cross(rowDirection))
{
}

bool SpatialDirections::operator==(const SpatialDirections& other) const
{
    return m_columnDir == other.m_columnDir && m_rowDir == other.m_rowDir && m_sliceDir == other.m_sliceDir;
}

bool SpatialDirections::operator!=(const SpatialDirections& other) const
{
    return !(*this == other);
}

std::string SpatialDirections::toString() const
{
    return fmt::format("columnDirection={0}, rowDirection={1}, sliceDirection={2}", m_columnDir.toString(),
                       m_rowDir.toString(), m_sliceDir.toString());
}

} // namespace datalace

#pragma once

#include <datalace/Vector.h>

#include <string>

namespace datalace
{

// Directions of the column, row and slice axes of an image in space. Not normalised.
class SpatialDirections
{
public:
    // Column (1, 0, 0), row (0, 1, 0), slice (0, 0, 1).
    SpatialDirections();
    // The slice direction is column x row (right-handed, not normalised).
    SpatialDirections(const Vector3d& columnDirection, const Vector3d& rowDirection);

    const Vector3d& columnDirection() const { return m_columnDir; }
    const Vector3d& rowDirection() const { return m_rowDir; }
    const Vector3d& sliceDirection() const { return m_sliceDir; }

    // Exact element-wise comparison.
    bool operator==(const SpatialDirections& other) const;
    bool operator!=(const SpatialDirections& other) const;

    // "columnDirection=(1, 0, 0), rowDirection=(0, 1, 0), sliceDirection=(0, 0, 1)"
    std::string toString() const;

private:
    Vector3d m_columnDir;
    Vector3d m_rowDir;
    Vector3d m_sliceDir;
};

} // namespace datalace

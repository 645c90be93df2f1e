#include <datalace/TransformMatrixFactory.h>

#include <datalace/Exception.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace datalace
{

Matrix3d TransformMatrix3Factory::translation(const Vector2d& v)
{
    return Matrix3d{1, 0, v[0], 0, 1, v[1], 0, 0, 1};
}

Matrix3d TransformMatrix3Factory::scaling(const Vector2d& v)
{
    return Matrix3d{v[0], 0, 0, 0, v[1], 0, 0, 0, 1};
}

Matrix3d TransformMatrix3Factory::rotation(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Matrix3d{c, -s, 0, s, c, 0, 0, 0, 1};
}

Matrix4d TransformMatrix4Factory::translation(const Vector3d& v)
{
    return Matrix4d{1, 0, 0, v[0], 0, 1, 0, v[1], 0, 0, 1, v[2], 0, 0, 0, 1};
}

Matrix4d TransformMatrix4Factory::scaling(const Vector3d& v)
{
    return Matrix4d{v[0], 0, 0, 0, 0, v[1], 0, 0, 0, 0, v[2], 0, 0, 0, 0, 1};
}

namespace
{

// Rodrigues' formula c·I + t·axis·axisᵀ + s·[axis]×, with the axis taken as given.
Matrix3d rotationBlock(double angle, const Vector3d& axis)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1 - c;
    const double x = axis[0];
    const double y = axis[1];
    const double z = axis[2];
    return Matrix3d{c + t * x * x,     t * x * y - s * z, t * x * z + s * y,
                    t * x * y + s * z, c + t * y * y,     t * y * z - s * x,
                    t * x * z - s * y, t * y * z + s * x, c + t * z * z};
}

Matrix4d embed(const Matrix3d& r)
{
    Matrix4d result = Matrix4d::identity();
    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 0; col < 3; ++col)
            result.setAt(row, col, r.at(row, col));
    return result;
}

Vector3d coordinateAxis(char letter, const std::string& convention)
{
    switch (letter)
    {
    case 'X': return {1, 0, 0};
    case 'Y': return {0, 1, 0};
    case 'Z': return {0, 0, 1};
    default:
        throw InvalidArgument(fmt::format("Invalid convention characters: {0}", convention));
    }
}

} // namespace

Matrix4d TransformMatrix4Factory::rotationOnAxis(double angle, const Vector3d& axis)
{
    return embed(rotationBlock(angle, axis));
}

Matrix4d TransformMatrix4Factory::rotationEuler(const Vector3d& angles,
                                                const std::string& convention)
{
    if (convention.size() != 3)
        throw InvalidArgument(fmt::format("Invalid convention size: {0}", convention));

    std::string working;
    if (boost::algorithm::all(convention, boost::algorithm::is_lower()))
    {
        // Lower case names the same rotations in the opposite order of axes.
        working = boost::algorithm::to_upper_copy(convention);
        std::swap(working[0], working[2]);
    }
    else if (boost::algorithm::all(convention, boost::algorithm::is_upper()))
    {
        working = convention;
    }
    else
    {
        throw InvalidArgument(fmt::format("Invalid convention: {0}", convention));
    }

    Matrix3d r = Matrix3d::identity();
    for (size_t i = 0; i < 3; ++i)
        r = r * rotationBlock(angles[i], coordinateAxis(working[i], convention));
    return embed(r);
}

} // namespace datalace

#pragma once

#include <datalace/Matrix.h>
#include <datalace/Vector.h>

#include <string>

namespace datalace
{

// Homogeneous 3×3 transforms of 2D points (x, y, 1) as column vectors; angles in radians.
class TransformMatrix3Factory
{
public:
    TransformMatrix3Factory() = delete;

    static Matrix3d translation(const Vector2d& v);
    static Matrix3d scaling(const Vector2d& v);
    // Counter-clockwise when x points right and y up.
    static Matrix3d rotation(double angle);
};

// Homogeneous 4×4 transforms of 3D points (x, y, z, 1) as column vectors; angles in radians.
class TransformMatrix4Factory
{
public:
    TransformMatrix4Factory() = delete;

    static Matrix4d translation(const Vector3d& v);
    static Matrix4d scaling(const Vector3d& v);
    // Right-handed rotation about `axis` through the origin; the axis is used as given, so
    // it must have length 1 for the result to be a rotation.
    static Matrix4d rotationOnAxis(double angle, const Vector3d& axis);
    // Three rotations about the axes named by `convention`: upper case ("XYZ") for intrinsic
    // rotations, lower case ("xyz") for the same rotations with first and third letter
    // exchanged ("ZYX"). Throws InvalidArgument for any other convention.
    static Matrix4d rotationEuler(const Vector3d& angles, const std::string& convention);
};

} // namespace datalace

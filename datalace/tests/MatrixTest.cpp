#include <datalace/Matrix.h>
#include <datalace/TransformMatrixFactory.h>

#include <datalace/Exception.h>

#include "ErrorMessage.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace datalace;

namespace
{

constexpr double kPi = 3.14159265358979323846;

template <typename T, size_t N>
void expectNear(const Matrix<T, N>& actual, const Matrix<T, N>& expected, double tolerance = 1e-12)
{
    for (size_t r = 0; r < N; ++r)
        for (size_t c = 0; c < N; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "(" << r << ", " << c << ")";
}

template <typename T, size_t N>
void expectNear(const Vector<T, N>& actual, const Vector<T, N>& expected)
{
    for (size_t i = 0; i < N; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
}

} // namespace

TEST(Matrix, StorageIsColumnMajor)
{
    const Matrix3d m{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(m.at(0, 1), 2);
    EXPECT_EQ(m.at(1, 0), 4);
    const double stored[] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    EXPECT_TRUE(std::equal(stored, stored + 9, m.data()));

    const double values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Matrix3d(values, false).at(1, 0), 2);
    EXPECT_EQ(Matrix3d(values).at(1, 0), 4);

    EXPECT_THROW((Matrix3d{1, 2, 3}), InvalidArgument);
    EXPECT_THROW(m.at(3, 0), InvalidArgument);
}

TEST(Matrix, ProductsInverseAndTranspose)
{
    const Matrix3d a{2, 0, 1, 1, 3, 0, 0, 1, 4};
    const Vector3d v{1, 2, 3};
    EXPECT_EQ(Matrix3d::identity() * v, v);
    EXPECT_EQ(a * v, Vector3d({5, 7, 14}));
    expectNear(a * a.inverse(), Matrix3d::identity());
    EXPECT_EQ(a.transpose().transpose(), a);
    EXPECT_EQ((a * Matrix3d::identity()), a);
    EXPECT_EQ(Matrix3d({1, 2, 3, 4, 5, 6, 7, 8, 9}) * Matrix3d({0, 0, 1, 0, 1, 0, 1, 0, 0}),
              Matrix3d({3, 2, 1, 6, 5, 4, 9, 8, 7}));

    Matrix3d symmetric{1, 2, 3, 2, 4, 5, 3, 5, 6};
    symmetric.transposeInPlace();
    EXPECT_EQ(symmetric, Matrix3d({1, 2, 3, 2, 4, 5, 3, 5, 6}));

    const Matrix4d singular = Matrix4d::uniform(0).inverse();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isfinite(singular.data()[i]));
    const Matrix4d diagonal = TransformMatrix4Factory::scaling(Vector3d({2, 4, 8}));
    expectNear(diagonal.inverse(), TransformMatrix4Factory::scaling(Vector3d({0.5, 0.25, 0.125})));
}

TEST(Matrix, ElementWiseArithmeticAndEquality)
{
    const Matrix3d a{1, -2, 0, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(-a, a * -1.0);
    EXPECT_EQ(a + a, a * 2.0);
    EXPECT_EQ(a - a, Matrix3d::uniform(0));
    const Matrix3d byZero = a / 0.0;
    EXPECT_TRUE(std::isinf(byZero.at(0, 0)) && byZero.at(0, 0) > 0);
    EXPECT_TRUE(std::isinf(byZero.at(0, 1)) && byZero.at(0, 1) < 0);
    EXPECT_TRUE(std::isnan(byZero.at(0, 2)));

    Matrix3d withNan = a;
    withNan.setAt(1, 1, std::nan(""));
    EXPECT_NE(withNan, withNan);
    EXPECT_EQ(Matrix3d::uniform(0.0), Matrix3d::uniform(-0.0));
}

TEST(Matrix, ToString)
{
    EXPECT_EQ(Matrix4f::identity().toString(),
              "|1|0|0|0|\n|0|1|0|0|\n|0|0|1|0|\n|0|0|0|1|\n");
    EXPECT_EQ(Matrix3d({0.5, 1e-7, 1234567, 0, 0, 0, 0, 0, 0}).toString(),
              "|0.5|1e-07|1.23457e+06|\n|0|0|0|\n|0|0|0|\n");
}

TEST(TransformMatrixFactory, TranslationScalingAndRotation)
{
    expectNear(TransformMatrix3Factory::rotation(kPi / 2) * Vector3d({1, 0, 1}),
               Vector3d({0, 1, 1}));
    EXPECT_EQ(TransformMatrix3Factory::translation(Vector2d({2, 3})) * Vector3d({1, 1, 1}),
              Vector3d({3, 4, 1}));
    EXPECT_EQ(TransformMatrix3Factory::scaling(Vector2d({2, 3})) * Vector3d({1, 1, 1}),
              Vector3d({2, 3, 1}));

    const Matrix4d t = TransformMatrix4Factory::translation(Vector3d({1, 2, 3}));
    const Matrix4d s = TransformMatrix4Factory::scaling(Vector3d({2, 2, 2}));
    EXPECT_EQ(t * s * Vector4d({1, 1, 1, 1}), Vector4d({3, 4, 5, 1}));
    EXPECT_EQ(s * t * Vector4d({1, 1, 1, 1}), Vector4d({4, 6, 8, 1}));

    const Matrix4d stretched = TransformMatrix4Factory::rotationOnAxis(kPi / 2, Vector3d({0, 0, 2}));
    expectNear(stretched, Matrix4d({0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
}

TEST(TransformMatrixFactory, EulerConventions)
{
    using F = TransformMatrix4Factory;
    const Vector3d angles{0.3, -0.7, 1.1};
    for (const char* convention : {"XYZ", "zxz", "ZZZ"})
        expectNear(F::rotationEuler(Vector3d({0, 0, 0}), convention), Matrix4d::identity());

    const Matrix4d aboutX = F::rotationEuler(Vector3d({kPi / 2, 0, 0}), "XYZ");
    expectNear(aboutX, F::rotationOnAxis(kPi / 2, Vector3d({1, 0, 0})));
    expectNear(aboutX * Vector4d({0, 1, 0, 1}), Vector4d({0, 0, 1, 1}));
    expectNear(F::rotationEuler(Vector3d({kPi / 2, 0, 0}), "ZZZ"),
               F::rotationOnAxis(kPi / 2, Vector3d({0, 0, 1})));

    expectNear(F::rotationEuler(angles, "xyz"), F::rotationEuler(angles, "ZYX"));
    expectNear(F::rotationEuler(angles, "zyx"), F::rotationEuler(angles, "XYZ"));
    expectNear(F::rotationEuler(angles, "zxz"), F::rotationEuler(angles, "ZXZ"));
    // Intrinsic: the product applies the last named rotation first.
    expectNear(F::rotationEuler(angles, "XYZ"),
               F::rotationOnAxis(angles[0], Vector3d({1, 0, 0})) *
                   F::rotationOnAxis(angles[1], Vector3d({0, 1, 0})) *
                   F::rotationOnAxis(angles[2], Vector3d({0, 0, 1})));

    EXPECT_EQ(errorMessage([&] { F::rotationEuler(angles, "XY"); }), "Invalid convention size: XY");
    EXPECT_EQ(errorMessage([&] { F::rotationEuler(angles, "xYz"); }), "Invalid convention: xYz");
    EXPECT_EQ(errorMessage([&] { F::rotationEuler(angles, "123"); }), "Invalid convention: 123");
    EXPECT_EQ(errorMessage([&] { F::rotationEuler(angles, "ABC"); }),
              "Invalid convention characters: ABC");
    EXPECT_EQ(errorMessage([&] { F::rotationEuler(angles, "abc"); }),
              "Invalid convention characters: abc");
}

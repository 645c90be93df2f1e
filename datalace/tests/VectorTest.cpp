#include <datalace/Exception.h>
#include <datalace/Vector.h>
#include <datalace/VectorX.h>

#include "ErrorMessage.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace datalace;

// ---- Variable-size vector: storage ----------------------------------------------------------

TEST(VectorX, InlineStorageUpToFourElementsHeapAbove)
{
    const VectorXu64 empty;
    const VectorXu64 sized(0);
    EXPECT_EQ(empty, sized);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_NE(sized.data(), nullptr);
    EXPECT_EQ(empty.toString(), "()");

    const VectorXi32 four(4);
    EXPECT_EQ(four, VectorXi32({0, 0, 0, 0}));
    const auto* object = reinterpret_cast<const char*>(&four);
    const auto* data = reinterpret_cast<const char*>(four.data());
    EXPECT_TRUE(data >= object && data < object + sizeof(four)) << "four elements stay inline";

    const VectorXi32 six = VectorXi32::createUniform(6, 7);
    EXPECT_EQ(six.size(), 6u);
    for (int32_t value : six)
        EXPECT_EQ(value, 7);

    VectorXu64 big = VectorXu64::createUniform(300, 0);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = i;
    EXPECT_EQ(big[299], 299u);
}

TEST(VectorX, MoveKeepsInlineElementsAndHandsOverHeapArrays)
{
    VectorXd small{1, 2, 3};
    VectorXd movedSmall(std::move(small));
    EXPECT_EQ(movedSmall, VectorXd({1, 2, 3}));
    EXPECT_EQ(small.size(), 0u);
    EXPECT_EQ(small.data(), nullptr);
    small = VectorXd{4, 5};
    EXPECT_EQ(small, VectorXd({4, 5}));

    VectorXd large = VectorXd::createUniform(7, 1.5);
    const double* heap = large.data();
    VectorXd movedLarge(std::move(large));
    EXPECT_EQ(movedLarge.data(), heap);
    EXPECT_EQ(large.data(), nullptr);

    VectorXd copy = movedLarge;
    copy = copy;
    EXPECT_EQ(copy, movedLarge);
    EXPECT_NE(copy.data(), movedLarge.data());
    VectorXd& alias = copy;
    copy = std::move(alias);
    EXPECT_EQ(copy.size(), 0u);
}

// ---- Variable-size vector: comparison and arithmetic ----------------------------------------

TEST(VectorX, ComparisonIsComponentWise)
{
    EXPECT_TRUE(VectorXi32({1, 5}) < VectorXi32({2, 6}));
    EXPECT_FALSE(VectorXi32({1, 5}) < VectorXi32({2, 4}));
    EXPECT_FALSE(VectorXi32({2, 4}) > VectorXi32({1, 5}));
    EXPECT_TRUE(VectorXi32() < VectorXi32());
    EXPECT_TRUE(VectorXi32() >= VectorXi32());
    EXPECT_FALSE(VectorXi32({1, 2, 3}) < VectorXi32({5, 5})) << "never reads past the shorter";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const VectorXd withNan{nan};
    EXPECT_NE(withNan, withNan);
    EXPECT_EQ(VectorXd({0.0}), VectorXd({-0.0}));
    EXPECT_NE(VectorXd({1, 2}), VectorXd({1, 2, 3}));
}

TEST(VectorX, ArithmeticWrapsInTheElementType)
{
    EXPECT_EQ(-VectorXu8({1}), VectorXu8({255}));
    EXPECT_EQ(VectorXu8({200}) * uint8_t(2), VectorXu8({144}));
    EXPECT_EQ(VectorXi32({7, -7}) / 2, VectorXi32({3, -3}));
    EXPECT_EQ(VectorXu16({65535}) * VectorXu16({65535}), VectorXu16({1}));
    EXPECT_EQ(VectorXi64({std::numeric_limits<int64_t>::max()}) + VectorXi64({1}),
              VectorXi64({std::numeric_limits<int64_t>::min()}));

    EXPECT_EQ(VectorXu8({16, 0}).squaredLength(), 0.0);
    EXPECT_EQ(VectorXu8({16, 0}).length(), 0.0);
    EXPECT_EQ(VectorXi8({12, 0}).squaredLength(), -112.0);
    EXPECT_TRUE(std::isnan(VectorXi8({12, 0}).length()));

    VectorXd v{3, 4};
    EXPECT_EQ(v.length(), 5.0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    VectorXi32 integer{5, 0};
    integer.normalize();
    EXPECT_EQ(integer, VectorXi32({1, 0}));
    VectorXi32 truncated{3, 4};
    truncated.normalize();
    EXPECT_EQ(truncated, VectorXi32({0, 0}));
}

TEST(VectorX, SizeMismatchAndCrossProductErrors)
{
    EXPECT_EQ(VectorXd({1, 0, 0}).cross(VectorXd({0, 1, 0})), VectorXd({0, 0, 1}));
    EXPECT_EQ(errorMessage([] { VectorXd({1, 0}).cross(VectorXd({0, 1, 0})); }),
              "cannot do a cross product on vectors with incompatible size (2 and 3)");

    VectorXi32 a{1, 2};
    EXPECT_THROW(a += VectorXi32({1, 2, 3}), InvalidArgument);
    EXPECT_THROW(a.dot(VectorXi32({1})), InvalidArgument);
    EXPECT_THROW(a *= VectorXi32({1}), InvalidArgument);
    EXPECT_EQ(a, VectorXi32({1, 2})) << "nothing written before the check";
    EXPECT_THROW(a / 0, InvalidArgument);
}

TEST(VectorX, ToString)
{
    EXPECT_EQ(VectorXu64({1, 2, 3}).toString(), "(1, 2, 3)");
    EXPECT_EQ(VectorXu8({65, 66}).toString(), "(A, B)");
    EXPECT_EQ(VectorXi64({-1, 0}).toString(), "(-1, 0)");
    EXPECT_EQ(VectorXf({0.1f}).toString(), "(0.1)");
    EXPECT_EQ(VectorXd({0.0000001, 1234567}).toString(), "(1e-07, 1.23457e+06)");
}

// ---- Fixed-size vector ----------------------------------------------------------------------

TEST(Vector, ConstructionAndConversionWithVectorX)
{
    EXPECT_EQ(errorMessage([] { Vector3i32{1, 2}; }), "invalid initializer size of 2 instead of 3");
    EXPECT_EQ(errorMessage([] { Vector3d(VectorXd({1, 2, 3, 4})); }),
              "source VectorX has a size of 4, must be 3");
    EXPECT_EQ(errorMessage([] { Vector3d(VectorXd({1, 2, 3}), 7.0); }),
              "source VectorX has a size of 3, must be less than 3");

    EXPECT_EQ(Vector3d(VectorXd({9}), 7.0), Vector3d({9, 7, 7}));
    EXPECT_EQ(Vector3d(VectorXd(), 7.0), Vector3d::createUniform(7));
    EXPECT_EQ(VectorXd(Vector3d({1, 2, 3})), VectorXd({1, 2, 3}));
    EXPECT_EQ(Vector3i32(Vector3d({1.9, -1.9, 0})), Vector3i32({1, -1, 0}));
}

TEST(Vector, ArithmeticWrapsForSmallIntegerTypes)
{
    EXPECT_EQ(Vector2u8({200, 100}) + Vector2u8({100, 200}), Vector2u8({44, 44}));
    EXPECT_EQ(Vector2u8({10, 0}) - Vector2u8({20, 0}), Vector2u8({246, 0}));
    EXPECT_EQ(-Vector2u8({1, 0}), Vector2u8({255, 0}));
    EXPECT_EQ(Vector3i16({-32768, 1, 2}) - Vector3i16({1, 0, 0}), Vector3i16({32767, 1, 2}));
    EXPECT_EQ(Vector2i8({-128, 7}) / Vector2i8({-1, 2}), Vector2i8({-128, 3}));
    EXPECT_EQ(Vector2u16({300, 2}) * Vector2u16({300, 2}), Vector2u16({24464, 4}));
    EXPECT_EQ(Vector2i8({100, 100}).dot(Vector2i8({2, 1})), int8_t(44));
    EXPECT_EQ(Vector2u8({16, 0}).squaredLength(), 0.0);

    const uint64_t max = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(Vector3u64({5, 6, 7}) - Vector3u64({6, 6, 6}), Vector3u64({max, 0, 1}));
    EXPECT_EQ(Vector2i32({-7, 7}) / 2, Vector2i32({-3, 3}));
    EXPECT_EQ(Vector2i32({7, -7}) / Vector2i32({2, 2}), Vector2i32({3, -3}));
}

TEST(Vector, FloatingPointArithmeticFollowsIeee)
{
    const Vector3d a{1, 2, 3};
    EXPECT_EQ(a * Vector3d({2, 2, 2}), Vector3d({2, 4, 6}));
    EXPECT_EQ(a, Vector3d({1, 2, 3}));
    const Vector3d quotient = a / Vector3d({0, 1, 1});
    EXPECT_TRUE(std::isinf(quotient[0]) && quotient[0] > 0);
    EXPECT_TRUE(std::isnan((Vector2f({0, 1}) / Vector2f({0, 1}))[0]));

    Vector2d v{3, 4};
    v.normalize();
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    Vector2d zero = Vector2d::createUniform(0);
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero[0]));
    Vector2i32 integer{5, 0};
    integer.normalize();
    EXPECT_EQ(integer, Vector2i32({1, 0}));

    EXPECT_EQ(Vector2d({0.0, 1}), Vector2d({-0.0, 1}));
    const Vector2d nan{std::nan(""), 1};
    EXPECT_NE(nan, nan);
    EXPECT_FALSE(Vector2f({1, 3}) < Vector2f({2, 2}));
    EXPECT_FALSE(Vector2f({1, 3}) >= Vector2f({2, 2}));
    EXPECT_TRUE(Vector2f({1, 2}) < Vector2f({2, 3}));
}

TEST(Vector, CrossProductOnlyForThreeComponents)
{
    EXPECT_EQ(Vector3d({1, 0, 0}).cross(Vector3d({0, 1, 0})), Vector3d({0, 0, 1}));
    EXPECT_EQ(Vector3u8({1, 0, 0}).cross(Vector3u8({0, 1, 0})), Vector3u8({0, 0, 1}));
    EXPECT_EQ(Vector3i64({1, 0, 0}).cross(Vector3i64({0, 1, 0})), Vector3i64({0, 0, 1}));
    EXPECT_EQ(errorMessage([] { Vector2d({1, 0}).cross(Vector2d({0, 1})); }),
              "invalid vector size");
    EXPECT_EQ(errorMessage([] { Vector4u8::createUniform(1).cross(Vector4u8::createUniform(2)); }),
              "invalid vector size");
}

TEST(Vector, ToString)
{
    EXPECT_EQ(Vector3i32({1, -2, 3}).toString(), "(1, -2, 3)");
    EXPECT_EQ(Vector2d({0.5, 1e8}).toString(), "(0.5, 1e+08)");
    EXPECT_EQ(Vector2u8({65, 66}).toString(), "(A, B)");
}

TEST(Errors, CarryTheirMessageAndDeriveFromError)
{
    const auto raise = [](int which) {
        if (which == 0)
            throw InvalidArgument("bad size");
        throw NotImplemented("write");
    };
    for (int which : {0, 1})
    {
        try
        {
            raise(which);
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(dynamic_cast<const Error*>(&e), nullptr);
            EXPECT_STREQ(e.what(), which == 0 ? "bad size" : "write");
        }
    }
    EXPECT_STREQ(Error("").what(), "");
    auto original = std::make_unique<Error>("kept");
    const Error copy(*original);
    original.reset();
    EXPECT_STREQ(copy.what(), "kept");
}

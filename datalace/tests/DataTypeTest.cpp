#include <datalace/DataType.h>
#include <datalace/DataTypeTraits.h>
#include <datalace/Exception.h>

#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace datalace;

namespace
{

using P = PrimitiveTypeId;
using I = DataTypeInterpretation;

struct DataTypeRow
{
    DataTypeId id;
    uint64_t value;
    PrimitiveTypeId primitive;
    size_t dimension;
    size_t bitDepth;
    DataTypeInterpretation interpretation;
    const char* name;
};

// Every enumerator with its packed value and the fields it decomposes into.
const std::vector<DataTypeRow> kAllDataTypes = {
    {DataTypeId::UNKNOWN, 0, P::UNKNOWN, 0, 0, I::RAW, "Unknown0"},
    {DataTypeId::UINT8, 65800, P::UNSIGNED_INTEGER, 1, 8, I::RAW, "Uint8"},
    {DataTypeId::UINT16, 65808, P::UNSIGNED_INTEGER, 1, 16, I::RAW, "Uint16"},
    {DataTypeId::UINT32, 65824, P::UNSIGNED_INTEGER, 1, 32, I::RAW, "Uint32"},
    {DataTypeId::UINT64, 65856, P::UNSIGNED_INTEGER, 1, 64, I::RAW, "Uint64"},
    {DataTypeId::INT8, 131336, P::SIGNED_INTEGER, 1, 8, I::RAW, "Int8"},
    {DataTypeId::INT16, 131344, P::SIGNED_INTEGER, 1, 16, I::RAW, "Int16"},
    {DataTypeId::INT32, 131360, P::SIGNED_INTEGER, 1, 32, I::RAW, "Int32"},
    {DataTypeId::INT64, 131392, P::SIGNED_INTEGER, 1, 64, I::RAW, "Int64"},
    {DataTypeId::FLOAT, 196896, P::FLOATING_POINT, 1, 32, I::RAW, "Float32"},
    {DataTypeId::DOUBLE, 196928, P::FLOATING_POINT, 1, 64, I::RAW, "Float64"},
    {DataTypeId::UTF8_STRING, 262408, P::UNICODE_STRING, 1, 8, I::RAW, "Unicode8"},
    {DataTypeId::UTF16_STRING, 262416, P::UNICODE_STRING, 1, 16, I::RAW, "Unicode16"},
    {DataTypeId::UTF32_STRING, 262432, P::UNICODE_STRING, 1, 32, I::RAW, "Unicode32"},

    {DataTypeId::VEC2_UINT8, 0x10208, P::UNSIGNED_INTEGER, 2, 8, I::RAW, "Vec2Uint8"},
    {DataTypeId::VEC2_UINT16, 0x10210, P::UNSIGNED_INTEGER, 2, 16, I::RAW, "Vec2Uint16"},
    {DataTypeId::VEC2_UINT32, 0x10220, P::UNSIGNED_INTEGER, 2, 32, I::RAW, "Vec2Uint32"},
    {DataTypeId::VEC2_UINT64, 0x10240, P::UNSIGNED_INTEGER, 2, 64, I::RAW, "Vec2Uint64"},
    {DataTypeId::VEC2_INT8, 0x20208, P::SIGNED_INTEGER, 2, 8, I::RAW, "Vec2Int8"},
    {DataTypeId::VEC2_INT16, 0x20210, P::SIGNED_INTEGER, 2, 16, I::RAW, "Vec2Int16"},
    {DataTypeId::VEC2_INT32, 0x20220, P::SIGNED_INTEGER, 2, 32, I::RAW, "Vec2Int32"},
    {DataTypeId::VEC2_INT64, 0x20240, P::SIGNED_INTEGER, 2, 64, I::RAW, "Vec2Int64"},
    {DataTypeId::VEC2_FLOAT, 0x30220, P::FLOATING_POINT, 2, 32, I::RAW, "Vec2Float32"},
    {DataTypeId::VEC2_DOUBLE, 0x30240, P::FLOATING_POINT, 2, 64, I::RAW, "Vec2Float64"},

    {DataTypeId::VEC3_UINT8, 0x10308, P::UNSIGNED_INTEGER, 3, 8, I::RAW, "Vec3Uint8"},
    {DataTypeId::VEC3_UINT16, 0x10310, P::UNSIGNED_INTEGER, 3, 16, I::RAW, "Vec3Uint16"},
    {DataTypeId::VEC3_UINT32, 0x10320, P::UNSIGNED_INTEGER, 3, 32, I::RAW, "Vec3Uint32"},
    {DataTypeId::VEC3_UINT64, 0x10340, P::UNSIGNED_INTEGER, 3, 64, I::RAW, "Vec3Uint64"},
    {DataTypeId::VEC3_INT8, 0x20308, P::SIGNED_INTEGER, 3, 8, I::RAW, "Vec3Int8"},
    {DataTypeId::VEC3_INT16, 0x20310, P::SIGNED_INTEGER, 3, 16, I::RAW, "Vec3Int16"},
    {DataTypeId::VEC3_INT32, 0x20320, P::SIGNED_INTEGER, 3, 32, I::RAW, "Vec3Int32"},
    {DataTypeId::VEC3_INT64, 0x20340, P::SIGNED_INTEGER, 3, 64, I::RAW, "Vec3Int64"},
    {DataTypeId::VEC3_FLOAT, 197408, P::FLOATING_POINT, 3, 32, I::RAW, "Vec3Float32"},
    {DataTypeId::VEC3_DOUBLE, 0x30340, P::FLOATING_POINT, 3, 64, I::RAW, "Vec3Float64"},

    {DataTypeId::VEC4_UINT8, 0x10408, P::UNSIGNED_INTEGER, 4, 8, I::RAW, "Vec4Uint8"},
    {DataTypeId::VEC4_UINT16, 0x10410, P::UNSIGNED_INTEGER, 4, 16, I::RAW, "Vec4Uint16"},
    {DataTypeId::VEC4_UINT32, 0x10420, P::UNSIGNED_INTEGER, 4, 32, I::RAW, "Vec4Uint32"},
    {DataTypeId::VEC4_UINT64, 0x10440, P::UNSIGNED_INTEGER, 4, 64, I::RAW, "Vec4Uint64"},
    {DataTypeId::VEC4_INT8, 0x20408, P::SIGNED_INTEGER, 4, 8, I::RAW, "Vec4Int8"},
    {DataTypeId::VEC4_INT16, 0x20410, P::SIGNED_INTEGER, 4, 16, I::RAW, "Vec4Int16"},
    {DataTypeId::VEC4_INT32, 0x20420, P::SIGNED_INTEGER, 4, 32, I::RAW, "Vec4Int32"},
    {DataTypeId::VEC4_INT64, 0x20440, P::SIGNED_INTEGER, 4, 64, I::RAW, "Vec4Int64"},
    {DataTypeId::VEC4_FLOAT, 0x30420, P::FLOATING_POINT, 4, 32, I::RAW, "Vec4Float32"},
    {DataTypeId::VEC4_DOUBLE, 197696, P::FLOATING_POINT, 4, 64, I::RAW, "Vec4Float64"},

    {DataTypeId::COMPLEX_FLOAT, 4295164448, P::FLOATING_POINT, 2, 32, I::COMPLEX,
     "Vec2Complex_Float32"},
    {DataTypeId::COMPLEX_DOUBLE, 4295164480, P::FLOATING_POINT, 2, 64, I::COMPLEX,
     "Vec2Complex_Float64"},
    {DataTypeId::MATRIX2_FLOAT, 8590132256, P::FLOATING_POINT, 4, 32, I::SQUARE_MATRIX,
     "Vec4Matrix_Float32"},
    {DataTypeId::MATRIX2_DOUBLE, 8590132288, P::FLOATING_POINT, 4, 64, I::SQUARE_MATRIX,
     "Vec4Matrix_Float64"},
    {DataTypeId::MATRIX3_FLOAT, 8590133536, P::FLOATING_POINT, 9, 32, I::SQUARE_MATRIX,
     "Vec9Matrix_Float32"},
    {DataTypeId::MATRIX3_DOUBLE, 8590133568, P::FLOATING_POINT, 9, 64, I::SQUARE_MATRIX,
     "Vec9Matrix_Float64"},
    {DataTypeId::MATRIX4_FLOAT, 8590135328, P::FLOATING_POINT, 16, 32, I::SQUARE_MATRIX,
     "Vec16Matrix_Float32"},
    {DataTypeId::MATRIX4_DOUBLE, 8590135360, P::FLOATING_POINT, 16, 64, I::SQUARE_MATRIX,
     "Vec16Matrix_Float64"},
    {DataTypeId::SYM_MATRIX2_FLOAT, 12885099296, P::FLOATING_POINT, 3, 32, I::SYMMETRIC_MATRIX,
     "Vec3Float32"},
    {DataTypeId::SYM_MATRIX2_DOUBLE, 12885099328, P::FLOATING_POINT, 3, 64, I::SYMMETRIC_MATRIX,
     "Vec3Float64"},
    {DataTypeId::SYM_MATRIX3_FLOAT, 12885100064, P::FLOATING_POINT, 6, 32, I::SYMMETRIC_MATRIX,
     "Vec6Float32"},
    {DataTypeId::SYM_MATRIX3_DOUBLE, 12885100096, P::FLOATING_POINT, 6, 64, I::SYMMETRIC_MATRIX,
     "Vec6Float64"},
};

Vector2d bounds(double min, double max)
{
    return Vector2d{min, max};
}

} // namespace

TEST(DataType, EveryIdentifierDecomposesIntoItsFields)
{
    ASSERT_EQ(kAllDataTypes.size(), 56u); // UNKNOWN, 13 scalars, 30 vectors, 12 complex/matrix
    for (const DataTypeRow& row : kAllDataTypes)
    {
        SCOPED_TRACE(row.name);
        const DataType dtype(row.id);
        EXPECT_EQ(static_cast<uint64_t>(row.id), row.value);
        EXPECT_EQ(dtype.id(), row.value);
        EXPECT_EQ(dtype.primitiveType(), row.primitive);
        EXPECT_EQ(dtype.elementCount(), row.dimension);
        EXPECT_EQ(dtype.bitDepth(), row.bitDepth);
        EXPECT_EQ(dtype.interpretation(), row.interpretation);
        EXPECT_EQ(dtype.toString(), row.name);
        EXPECT_EQ(dtype, DataType(row.primitive, row.dimension, row.bitDepth, row.interpretation));
        EXPECT_EQ(dtype, DataType(row.value));

        const bool numeric = row.primitive != P::UNKNOWN && row.primitive != P::UNICODE_STRING;
        EXPECT_EQ(dtype.isNumeric(), numeric);
        EXPECT_EQ(dtype.isScalar(), numeric && row.dimension == 1);
        EXPECT_EQ(dtype.isVector(), numeric && row.dimension >= 2);

        const DataType scalar = DataType::extractScalarType(dtype);
        EXPECT_EQ(scalar.elementCount(), 1u);
        EXPECT_EQ(scalar.bitDepth(), row.bitDepth);
        EXPECT_EQ(scalar.primitiveType(), row.primitive);
        EXPECT_EQ(scalar.interpretation(), I::RAW);
    }
}

TEST(DataType, ConstructionTruncatesAndIgnoresUnusedBits)
{
    EXPECT_EQ(DataType(), DataType(DataTypeId::UNKNOWN));
    EXPECT_EQ(DataType().id(), 0u);
    EXPECT_EQ(DataType(P::FLOATING_POINT, 1, 32), DataType(DataTypeId::FLOAT));
    EXPECT_EQ(DataType(P::UNSIGNED_INTEGER, 3, 8), DataType(DataTypeId::VEC3_UINT8));
    EXPECT_EQ(DataType(P::UNSIGNED_INTEGER, 300, 8).elementCount(), 44u);

    const DataType withHighBits(uint64_t(0x1010108));
    EXPECT_EQ(withHighBits, DataType(DataTypeId::UINT8));
    EXPECT_EQ(withHighBits.id(), 65800u);
    EXPECT_EQ(DataType(uint64_t(0xFFFF000000010108)), DataType(DataTypeId::UINT8));

    EXPECT_EQ(DataType::extractScalarType(DataTypeId::UNKNOWN).id(), 256u);
    EXPECT_NE(DataType::extractScalarType(DataTypeId::UNKNOWN), DataType(DataTypeId::UNKNOWN));
    EXPECT_EQ(DataType::extractScalarType(DataTypeId::COMPLEX_DOUBLE), DataType(DataTypeId::DOUBLE));
}

TEST(DataType, ByteCountRoundsUpToWholeBytes)
{
    EXPECT_EQ(DataType(DataTypeId::VEC3_FLOAT).byteCount(), 12u);
    EXPECT_EQ(DataType(DataTypeId::MATRIX4_DOUBLE).byteCount(), 128u);
    EXPECT_EQ(DataType(P::UNSIGNED_INTEGER, 1, 1).byteCount(), 1u);
    EXPECT_EQ(DataType(P::UNSIGNED_INTEGER, 1, 12).byteCount(), 2u);
    EXPECT_EQ(DataType().byteCount(), 1u);
}

TEST(DataType, Convertibility)
{
    const auto convertible = [](DataTypeId a, DataTypeId b) {
        return DataType(a).isConvertibleTo(b);
    };
    EXPECT_TRUE(convertible(DataTypeId::UINT8, DataTypeId::DOUBLE));
    EXPECT_TRUE(convertible(DataTypeId::VEC3_UINT8, DataTypeId::VEC3_FLOAT));
    EXPECT_TRUE(convertible(DataTypeId::UTF8_STRING, DataTypeId::UTF32_STRING));
    EXPECT_TRUE(convertible(DataTypeId::UNKNOWN, DataTypeId::UNKNOWN));
    EXPECT_FALSE(convertible(DataTypeId::VEC3_UINT8, DataTypeId::UINT8));
    EXPECT_FALSE(convertible(DataTypeId::COMPLEX_FLOAT, DataTypeId::VEC2_FLOAT));
    EXPECT_FALSE(convertible(DataTypeId::UTF8_STRING, DataTypeId::UINT8));
    EXPECT_FALSE(convertible(DataTypeId::UINT8, DataTypeId::UTF8_STRING));
}

TEST(DataType, StandardRange)
{
    const auto range = [](DataType dtype) { return DataType::standardRange(dtype); };
    EXPECT_EQ(range(DataTypeId::UINT8), bounds(0.0, 255.0));
    EXPECT_EQ(range(DataTypeId::INT8), bounds(-128.0, 127.0));
    EXPECT_EQ(range(DataTypeId::INT16), bounds(-32768.0, 32767.0));
    EXPECT_EQ(range(DataTypeId::VEC3_UINT16), bounds(0.0, 65535.0));
    EXPECT_EQ(range(DataTypeId::UINT32), bounds(0.0, 4294967295.0));
    EXPECT_EQ(range(DataTypeId::UINT64), bounds(0.0, 18446744073709551616.0));
    EXPECT_EQ(range(DataTypeId::INT64),
              bounds(-9223372036854775808.0, 9223372036854775808.0));
    EXPECT_EQ(range(DataTypeId::FLOAT), bounds(0.0, 1.0));
    EXPECT_EQ(range(DataTypeId::DOUBLE), bounds(0.0, 1.0));

    for (DataTypeId id : {DataTypeId::UNKNOWN, DataTypeId::UTF8_STRING})
    {
        try
        {
            range(id);
            ADD_FAILURE() << "no error for a non-numeric type";
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(e.what(), "Standard range can't be computed for this type");
        }
    }
}

TEST(DataType, TraitsNameTheScalarTypes)
{
    EXPECT_EQ(DataTypeTraits<uint8_t>::toDataType(), DataType(DataTypeId::UINT8));
    EXPECT_EQ(DataTypeTraits<int16_t>::toDataType(), DataType(DataTypeId::INT16));
    EXPECT_EQ(DataTypeTraits<uint64_t>::toDataType(), DataType(DataTypeId::UINT64));
    EXPECT_EQ(DataTypeTraits<float>::toDataType(), DataType(DataTypeId::FLOAT));
    EXPECT_EQ(DataTypeTraits<double>::toDataType(), DataType(DataTypeId::DOUBLE));
}

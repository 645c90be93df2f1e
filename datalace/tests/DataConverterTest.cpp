#include <datalace/DataType.h>
#include <datalace/Exception.h>
#include <datalace/tool/DataConverter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace datalace;

namespace
{

// One source component of any type, converted to a destination component read back as double.
struct CastCase
{
    DataTypeId from;
    double value;
    DataTypeId to;
    double expected;
};

double readAs(DataType type, const uint8_t* bytes)
{
    double result = 0;
    auto read = [&](auto sample) {
        std::memcpy(&sample, bytes, sizeof(sample));
        result = static_cast<double>(sample);
    };
    switch (DataType(type).id())
    {
    case uint64_t(DataTypeId::UINT8): read(uint8_t()); break;
    case uint64_t(DataTypeId::UINT16): read(uint16_t()); break;
    case uint64_t(DataTypeId::UINT32): read(uint32_t()); break;
    case uint64_t(DataTypeId::UINT64): read(uint64_t()); break;
    case uint64_t(DataTypeId::INT8): read(int8_t()); break;
    case uint64_t(DataTypeId::INT16): read(int16_t()); break;
    case uint64_t(DataTypeId::INT32): read(int32_t()); break;
    case uint64_t(DataTypeId::INT64): read(int64_t()); break;
    case uint64_t(DataTypeId::FLOAT): read(float()); break;
    case uint64_t(DataTypeId::DOUBLE): read(double()); break;
    default: ADD_FAILURE() << "no reader";
    }
    return result;
}

void writeAs(DataType type, double value, uint8_t* bytes)
{
    auto write = [&](auto sample) {
        sample = static_cast<decltype(sample)>(value);
        std::memcpy(bytes, &sample, sizeof(sample));
    };
    switch (DataType(type).id())
    {
    case uint64_t(DataTypeId::UINT8): write(uint8_t()); break;
    case uint64_t(DataTypeId::UINT16): write(uint16_t()); break;
    case uint64_t(DataTypeId::UINT32): write(uint32_t()); break;
    case uint64_t(DataTypeId::INT8): write(int8_t()); break;
    case uint64_t(DataTypeId::INT16): write(int16_t()); break;
    case uint64_t(DataTypeId::INT32): write(int32_t()); break;
    case uint64_t(DataTypeId::FLOAT): write(float()); break;
    case uint64_t(DataTypeId::DOUBLE): write(double()); break;
    default: ADD_FAILURE() << "no writer";
    }
}

TEST(DataConverter, ConvertsEachComponentAsACast)
{
    const CastCase cases[] = {
        {DataTypeId::UINT32, 70000, DataTypeId::UINT16, 4464},
        {DataTypeId::UINT8, 200, DataTypeId::INT8, -56},
        {DataTypeId::INT8, -1, DataTypeId::UINT16, 65535},
        {DataTypeId::INT8, -1, DataTypeId::UINT8, 255},
        {DataTypeId::INT16, -300, DataTypeId::INT32, -300},
        {DataTypeId::DOUBLE, 2.9, DataTypeId::INT32, 2},
        {DataTypeId::DOUBLE, -2.9, DataTypeId::INT32, -2},
        {DataTypeId::FLOAT, 1.5, DataTypeId::UINT8, 1},
        {DataTypeId::DOUBLE, 0.1, DataTypeId::FLOAT, double(0.1f)},
        {DataTypeId::INT32, -7, DataTypeId::DOUBLE, -7},
        {DataTypeId::INT32, 16777217, DataTypeId::FLOAT, 16777216},
        // Out of the integer range: saturated rather than undefined.
        {DataTypeId::DOUBLE, 1e300, DataTypeId::INT32, 2147483647},
        {DataTypeId::DOUBLE, -1e300, DataTypeId::UINT16, 0},
        {DataTypeId::FLOAT, -129.5, DataTypeId::INT8, -128},
        {DataTypeId::DOUBLE, std::nan(""), DataTypeId::INT64, 0},
    };
    for (const CastCase& c : cases)
    {
        uint8_t src[8] = {}, dst[8] = {};
        writeAs(c.from, c.value, src);
        DataConverter::convert(c.from, src, c.to, dst, 1);
        EXPECT_EQ(c.expected, readAs(c.to, dst))
            << DataType(c.from).toString() << " " << c.value << " -> " << DataType(c.to).toString();
    }
}

TEST(DataConverter, VectorsConvertAsOneRunOfComponents)
{
    const uint8_t src[6] = {1, 2, 3, 250, 251, 252};
    float dst[7];
    dst[6] = -1.0f;
    DataConverter::convert(DataTypeId::VEC3_UINT8, src, DataTypeId::VEC3_FLOAT, dst, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(float(src[i]), dst[i]);
    EXPECT_EQ(-1.0f, dst[6]);

    int32_t inPlace[3] = {5, -6, 7};
    DataConverter::convert(DataTypeId::INT32, inPlace, DataTypeId::INT32, inPlace, 3);
    EXPECT_EQ(-6, inPlace[1]);
}

TEST(DataConverter, ConvertFailuresWriteNothing)
{
    const DataType uint12(PrimitiveTypeId::UNSIGNED_INTEGER, 1, 12);
    const DataType float16(PrimitiveTypeId::FLOATING_POINT, 1, 16);
    // Elements without components: one byte each (byteCount), none of which is a component.
    const DataType int32None(PrimitiveTypeId::SIGNED_INTEGER, 0, 32);
    const DataType doubleNone(PrimitiveTypeId::FLOATING_POINT, 0, 64);
    struct Failure
    {
        DataType from;
        DataType to;
        size_t count;
        bool nullSource;
        const char* message;
    } failures[] = {
        {DataTypeId::UINT8, DataTypeId::UINT8, 0, false, "invalid buffer"},
        {DataTypeId::UINT8, DataTypeId::UINT8, 1, true, "invalid buffer"},
        {DataTypeId::VEC3_UINT8, DataTypeId::UINT8, 1, false, "Incompatible types"},
        {DataTypeId::COMPLEX_FLOAT, DataTypeId::VEC2_FLOAT, 1, false, "Incompatible types"},
        {DataTypeId::UTF8_STRING, DataTypeId::UINT8, 1, false, "unsupported types"},
        {DataTypeId::UINT8, DataTypeId::UNKNOWN, 1, false, "unsupported types"},
        {uint12, DataTypeId::UINT8, 1, false, "unsupported bit depth"},
        {DataTypeId::UINT8, uint12, 1, false, "unsupported bit depth"},
        {float16, DataTypeId::FLOAT, 1, false, "unsupported bit depth"},
        {DataTypeId::FLOAT, float16, 1, false, "unsupported bit depth"},
        {int32None, doubleNone, 1, false, "unsupported types"},
        {doubleNone, int32None, 2, false, "unsupported types"},
    };
    for (const Failure& f : failures)
    {
        const uint8_t src[16] = {9, 9, 9, 9};
        uint8_t dst[16];
        std::memset(dst, 0xAB, sizeof(dst));
        try
        {
            DataConverter::convert(f.from, f.nullSource ? nullptr : src, f.to, dst, f.count);
            ADD_FAILURE() << "no exception for " << f.message;
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(f.message, e.what());
        }
        for (uint8_t b : dst)
            ASSERT_EQ(0xAB, b) << f.message;
    }
}

TEST(DataConverter, EndianReverse)
{
    uint16_t word = 0x1234;
    DataConverter::endianReverse(DataTypeId::UINT16, &word, &word, 1);
    EXPECT_EQ(0x3412, word);

    uint16_t vec[3] = {0x0102, 0x0304, 0x0506};
    DataConverter::endianReverse(DataTypeId::VEC3_UINT16, vec, vec, 1);
    EXPECT_EQ(0x0201, vec[0]);
    EXPECT_EQ(0x0304, vec[1]);

    const double original[2] = {1.5, -3.25};
    double swapped[2], restored[2];
    DataConverter::endianReverse(DataTypeId::DOUBLE, original, swapped, 2);
    EXPECT_NE(0, std::memcmp(original, swapped, sizeof(original)));
    DataConverter::endianReverse(DataTypeId::DOUBLE, swapped, restored, 2);
    EXPECT_EQ(0, std::memcmp(original, restored, sizeof(original)));

    uint32_t value = 0x11223344;
    DataConverter::endianReverse(DataTypeId::FLOAT, &value, &value, 1);
    EXPECT_EQ(0x44332211u, value);

    const struct
    {
        DataType type;
        size_t count;
        const char* message;
    } failures[] = {
        {DataTypeId::UINT16, 0, "invalid buffer"},
        {DataTypeId::INT8, 1, "Converter is useless for 8-bit-values"},
        {DataType(PrimitiveTypeId::UNSIGNED_INTEGER, 1, 24), 1, "unsupported bit depth"},
    };
    for (const auto& f : failures)
    {
        try
        {
            DataConverter::endianReverse(f.type, &value, &value, f.count);
            ADD_FAILURE() << "no exception for " << f.message;
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(f.message, e.what());
        }
    }
}

} // namespace

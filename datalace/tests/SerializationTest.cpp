#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/Serialization.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/serialization/SerializationHelper.h>
#include <datalace/storage/MemoryStreamAccessImpl.h>

#include "ErrorMessage.h"
#include "SerializedBytes.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace datalace;
using datalace_test::Bytes;
using datalace_test::hex;
using datalace_test::Stream;
using datalace_test::written;

namespace
{

Bytes u64(uint64_t value)
{
    Bytes bytes(8);
    for (int i = 7; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<uint8_t>(value);
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A stream holding exactly `bytes`, read from the start.
Stream holding(const Bytes& bytes)
{
    auto memory = RandomAccessFactory::allocate(bytes.size());
    if (!bytes.empty())
        memory->write(0, bytes.size(), bytes.data());
    return std::make_shared<MemoryStreamAccessImpl>(memory, bytes.size());
}

const Bytes kMagic = hex("44 54 58 20 00 01 00 02");

ArrayX<uint8_t> array2x3()
{
    ArrayX<uint8_t> array(VectorXu64{2, 3});
    for (uint8_t i = 0; i < 6; ++i)
        array.buffer()[i] = i;
    return array;
}

} // namespace

// ---- Primitives and framing -----------------------------------------------------------------

TEST(SerializationHelper, ScalarsAndHeadersAreBigEndian)
{
    EXPECT_EQ(written([](Stream s) { SerializationHelper::encode32(0x01020304, s); }), hex("01 02 03 04"));
    EXPECT_EQ(static_cast<int16_t>(SerializationHelper::decode16(holding(hex("FF FE")))), -2);
    EXPECT_EQ(written([](Stream s) { SerializationHelper::encodeMagic(s); }), kMagic);
    EXPECT_EQ(written([](Stream s) { SerializationHelper::encodeHeader(VECTOR_OID, s); }),
              concat({kMagic, hex("56 45 43 54")}));
    const float one = 1.0f;
    EXPECT_EQ(written([&](Stream s) { SerializationHelper::encodeData(&one, 1, s); }),
              concat({u64(1), hex("3F 80 00 00")}));
    const double oneD = 1.0;
    EXPECT_EQ(written([&](Stream s) { SerializationHelper::encodeData(&oneD, 1, s); }),
              concat({u64(1), hex("3F F0 00 00 00 00 00 00")}));
}

TEST(SerializationHelper, VersionsAndIdentifiers)
{
    struct Case
    {
        const char* header;
        const char* error;
        size_t consumed;
    };
    const Case cases[] = {
        {"44 54 58 20 00 01 00 00", "no error", 8},
        {"44 54 58 20 00 01 00 01", "no error", 8},
        {"44 54 58 20 00 01 00 03", "Current serialization version (1,2) not compatible with encoding version (1,3)", 8},
        {"44 54 58 20 00 00 00 02", "Current serialization version (1,2) not compatible with encoding version (0,2)", 8},
        {"44 54 58 20 00 02 00 00", "Current serialization version (1,2) not compatible with encoding version (2,0)", 8},
        {"44 54 58 21 00 01 00 02", "Magic number not recognized", 4},
    };
    for (const Case& c : cases)
    {
        auto stream = holding(hex(c.header));
        EXPECT_EQ(errorMessage([&] { SerializationHelper::checkMagic(stream); }), c.error) << c.header;
        EXPECT_EQ(stream->tell(), c.consumed) << c.header;
    }
    auto image = holding(written([](Stream s) { SerializationHelper::encodeHeader(IMAGE_OID, s); }));
    EXPECT_EQ(errorMessage([&] { SerializationHelper::checkHeader(VECTOR_OID, image); }),
              "Decoded object (1229799751) has not expected Object identifier (1447379796)");
}

TEST(SerializationHelper, StringsAndTypedArrays)
{
    EXPECT_EQ(written([](Stream s) { SerializationHelper::encodeString("", s); }), Bytes(16, 0));
    EXPECT_EQ(written([](Stream s) { SerializationHelper::encodeString("abc", s); }),
              concat({u64(3), u64(3), hex("61 62 63")}));
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(SerializationHelper::decodeString(holding(written([&](Stream s) {
                  SerializationHelper::encodeString(withZero, s);
              }))),
              withZero);
    EXPECT_EQ(errorMessage([] { SerializationHelper::decodeString(holding(concat({u64(3), u64(2), hex("61 62")}))); }),
              "Data section has not expected size");

    int32_t out[3] = {7, 7, 7};
    auto wrongCount = holding(concat({u64(4), Bytes(16, 1)}));
    EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeData(wrongCount, 3, out); }),
              "Data section has not expected size");
    EXPECT_EQ(wrongCount->tell(), 8u);
    EXPECT_EQ(out[0], 7) << "the output stays untouched";
    auto none = holding(u64(0));
    SerializationHelper::decodeData(none, 0, out);
    EXPECT_EQ(none->tell(), 8u);
}

TEST(SerializationHelper, VectorPayloads)
{
    const Vector<double, 3> v{1.0, 2.0, 3.0};
    const Bytes payload = concat({hex("00 00 00 00 00 03 01 40"), u64(3), u64(3), hex("3F F0 00 00 00 00 00 00"),
                                  hex("40 00 00 00 00 00 00 00"), hex("40 08 00 00 00 00 00 00")});
    EXPECT_EQ(written([&](Stream s) { SerializationHelper::encodeVectorData(v, s); }), payload);

    // The fixed-size reader compares primitive type and bit depth only; the VectorX reader all fields.
    for (uint64_t id : {uint64_t(0x100030120), uint64_t(0x30220)})
    {
        const Bytes fixed = concat({u64(id), u64(2), u64(2), Bytes(8, 0)});
        EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeVectorData<float, 2>(holding(fixed)); }), "no error");
        const Bytes variable = concat({hex("56 45 43 54"), fixed});
        EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeVectorX<float>(holding(variable)); }),
                  "Decoded type does not match requested one");
    }
    const Bytes countFirst = concat({u64(0x30140), u64(4), u64(4), Bytes(32, 0)});
    EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeVectorData<float, 3>(holding(countFirst)); }),
              "Element count read from stream is not compatible with output Vector size");

    auto notVect = holding(hex("41 52 52 59 00 00 00 00"));
    EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeVectorX<float>(notVect); }), "Invalid object id");
    EXPECT_EQ(notVect->tell(), 4u);

    VectorX<uint16_t> many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint16_t>(i * 7);
    const Bytes manyBytes = written([&](Stream s) { SerializationHelper::encodeVectorX(many, s); });
    EXPECT_EQ(manyBytes.size(), 28u + 600u);
    EXPECT_EQ(SerializationHelper::decodeVectorX<uint16_t>(holding(manyBytes)), many);
}

// ---- Objects --------------------------------------------------------------------------------

TEST(Serialization, ExactBytesOfVectorsArraysAndMatrices)
{
    EXPECT_EQ(written([](Stream s) { Serialization::encodeVector2u8(Vector<uint8_t, 2>{7, 9}, s); }),
              concat({kMagic, hex("56 45 43 54 00 00 00 00 00 01 01 08"), u64(2), u64(2), hex("07 09")}));

    const Bytes vector3d = written([](Stream s) { Serialization::encodeVector3d(Vector<double, 3>{1, 2, 3}, s); });
    EXPECT_EQ(vector3d.size(), 60u);
    EXPECT_EQ(written([](Stream s) { Serialization::encodeVectorXd(VectorX<double>{1, 2, 3}, s); }), vector3d);
    EXPECT_EQ(Serialization::decodeVector3d(holding(vector3d)), (Vector<double, 3>{1, 2, 3}));
    EXPECT_EQ(Serialization::decodeVectorXd(holding(vector3d)), (VectorX<double>{1, 2, 3}));

    const Bytes empty = written([](Stream s) { Serialization::encodeVectorXi32(VectorX<int32_t>(), s); });
    EXPECT_EQ(empty, concat({kMagic, hex("56 45 43 54 00 00 00 00 00 02 01 20"), u64(0), u64(0)}));
    EXPECT_EQ(Serialization::decodeVectorXi32(holding(empty)).size(), 0u);

    const Bytes array = written([](Stream s) { Serialization::encodeArrayXu8(array2x3(), s); });
    EXPECT_EQ(array, concat({kMagic, hex("41 52 52 59 56 45 43 54 00 00 00 00 00 01 01 40"), u64(2), u64(2), u64(2),
                             u64(3), hex("00 00 00 00 00 01 01 08"), u64(6), hex("00 01 02 03 04 05")}));
    EXPECT_EQ(Serialization::decodeArrayXu8(holding(array)), array2x3());

    Matrix<float, 3> matrix = Matrix<float, 3>::uniform(0.0f);
    matrix.setAt(0, 1, 2.0f);
    const Bytes matrixBytes = written([&](Stream s) { Serialization::encodeMatrix3f(matrix, s); });
    EXPECT_EQ(matrixBytes.size(), 72u);
    EXPECT_EQ(Bytes(matrixBytes.begin() + 12, matrixBytes.begin() + 36),
              concat({u64(3), hex("00 00 00 00 00 03 01 20"), u64(9)}));
    EXPECT_EQ(Bytes(matrixBytes.begin() + 48, matrixBytes.begin() + 52), hex("40 00 00 00"))
        << "row 0, column 1 is the fourth element";
    EXPECT_EQ(Serialization::decodeMatrix3f(holding(matrixBytes)), matrix);
    const Matrix<double, 4> identity = Matrix<double, 4>::identity();
    const Bytes matrix4d = written([&](Stream s) { Serialization::encodeMatrix4d(identity, s); });
    EXPECT_EQ(matrix4d.size(), 164u);
    EXPECT_EQ(Serialization::decodeMatrix4d(holding(matrix4d)), identity);
}

TEST(Serialization, AllElementTypesRoundTripOneAfterAnother)
{
    auto stream = StreamAccessFactory::allocate(0);
    Serialization::encodeVector4i64(Vector<int64_t, 4>{-1, 2, -3, INT64_MIN}, stream);
    Serialization::encodeVectorXu32(VectorX<uint32_t>{1, 0xFFFFFFFF, 5, 6, 7}, stream);
    ArrayX<float> floats(VectorXu64{3, 2, 2});
    for (size_t i = 0; i < 12; ++i)
        floats.buffer()[i] = -1.5f * static_cast<float>(i);
    Serialization::encodeArrayXf(floats, stream);
    Serialization::encodeVector2i8(Vector<int8_t, 2>{-128, 127}, stream);
    Serialization::encodeArrayXu16(ArrayX<uint16_t>(VectorXu64{0, 4}), stream);

    stream->seek(0, SeekOrigin::BEGIN);
    EXPECT_EQ(Serialization::decodeVector4i64(stream), (Vector<int64_t, 4>{-1, 2, -3, INT64_MIN}));
    EXPECT_EQ(Serialization::decodeVectorXu32(stream), (VectorX<uint32_t>{1, 0xFFFFFFFF, 5, 6, 7}));
    EXPECT_EQ(Serialization::decodeArrayXf(stream), floats);
    EXPECT_EQ(Serialization::decodeVector2i8(stream), (Vector<int8_t, 2>{-128, 127}));
    EXPECT_EQ(Serialization::decodeArrayXu16(stream).shape(), (VectorXu64{0, 4}));
    EXPECT_TRUE(stream->eof());
}

TEST(Serialization, ForeignAndMismatchedObjectsAreRefused)
{
    const Bytes vector3u8 = written([](Stream s) { Serialization::encodeVector3u8(Vector<uint8_t, 3>{1, 2, 3}, s); });
    const Bytes vector3d = written([](Stream s) { Serialization::encodeVector3d(Vector<double, 3>{1, 2, 3}, s); });
    const Bytes arrayD = written([](Stream s) { Serialization::encodeArrayXd(ArrayX<double>(VectorXu64{2}), s); });
    const Bytes matrix3f = written([](Stream s) { Serialization::encodeMatrix3f(Matrix<float, 3>::identity(), s); });
    Bytes shapeAsU32 = written([](Stream s) { Serialization::encodeArrayXu8(array2x3(), s); });
    shapeAsU32[12 + 4 + 7] = 0x20; // shape identifier UINT64 -> UINT32

    struct Case
    {
        const char* name;
        std::function<void()> decode;
        const char* error;
    };
    const Case cases[] = {
        {"foreign", [] { Serialization::decodeVector2d(holding(hex("89 50 4E 47 0D 0A 1A 0A"))); },
         "Magic number not recognized"},
        {"count", [&] { Serialization::decodeVector2u8(holding(vector3u8)); },
         "Element count read from stream is not compatible with output Vector size"},
        {"type", [&] { Serialization::decodeVector3f(holding(vector3d)); }, "Decoded datatype is not the expected one"},
        {"object", [&] { Serialization::decodeVector2d(holding(arrayD)); },
         "Decoded object (1095914073) has not expected Object identifier (1447379796)"},
        {"vectorx object", [&] { Serialization::decodeVectorXd(holding(arrayD)); }, "Invalid object id"},
        {"array type", [&] { Serialization::decodeArrayXf(holding(arrayD)); }, "invalid data type"},
        {"shape type", [&] { Serialization::decodeArrayXu8(holding(shapeAsU32)); },
         "Decoded type does not match requested one"},
        {"matrix size", [&] { Serialization::decodeMatrix4f(holding(matrix3f)); }, "invalid dimension"},
        {"matrix size first", [&] { Serialization::decodeMatrix4d(holding(matrix3f)); }, "invalid dimension"},
        {"matrix type", [&] { Serialization::decodeMatrix3d(holding(matrix3f)); }, "invalid data type"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorMessage(c.decode), c.error) << c.name;
}

// A stream cut at any byte of an object fails cleanly instead of yielding unread bytes.
TEST(Serialization, TruncatedObjectsFailAtEveryOffset)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::function<void(Stream)> decode;
    };
    const Case cases[] = {
        {"vector", written([](Stream s) { Serialization::encodeVector3i16(Vector<int16_t, 3>{1, -2, 3}, s); }),
         [](Stream s) { Serialization::decodeVector3i16(s); }},
        {"vectorx", written([](Stream s) { Serialization::encodeVectorXu64(VectorX<uint64_t>{1, 2, 3, 4, 5}, s); }),
         [](Stream s) { Serialization::decodeVectorXu64(s); }},
        {"array", written([](Stream s) { Serialization::encodeArrayXu8(array2x3(), s); }),
         [](Stream s) { Serialization::decodeArrayXu8(s); }},
        {"matrix", written([](Stream s) { Serialization::encodeMatrix3d(Matrix<double, 3>::identity(), s); }),
         [](Stream s) { Serialization::decodeMatrix3d(s); }},
        {"string", written([](Stream s) { SerializationHelper::encodeString("truncate me", s); }),
         [](Stream s) { SerializationHelper::decodeString(s); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(errorMessage([&] { c.decode(holding(c.bytes)); }), "no error") << c.name;
        for (size_t length = 0; length < c.bytes.size(); ++length)
        {
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(errorMessage([&] { c.decode(holding(prefix)); }), "Unexpected end of stream")
                << c.name << " cut at " << length;
        }
    }
}

// An array without dimensions holds no element (its buffer is empty): it travels with none,
// and a stream giving it one is refused rather than copied into the empty buffer.
TEST(Serialization, ArraysWithoutDimensionsHoldNoElement)
{
    const Bytes empty = written([](Stream s) { Serialization::encodeArrayXu8(ArrayX<uint8_t>(VectorXu64()), s); });
    EXPECT_EQ(empty, concat({kMagic, hex("41 52 52 59 56 45 43 54 00 00 00 00 00 01 01 40"), u64(0), u64(0),
                             hex("00 00 00 00 00 01 01 08"), u64(0)}));
    EXPECT_EQ(Serialization::decodeArrayXu8(holding(empty)).shape().size(), 0u);

    const Bytes oneElement = concat({kMagic, hex("41 52 52 59 56 45 43 54 00 00 00 00 00 01 01 40"), u64(0), u64(0),
                                     hex("00 00 00 00 00 01 01 08"), u64(1), hex("2A")});
    EXPECT_EQ(errorMessage([&] { Serialization::decodeArrayXu8(holding(oneElement)); }),
              "Data section has not expected size");
}

TEST(Serialization, SizesReadFromTheStreamAreBounded)
{
    const Bytes vectHeader = concat({kMagic, hex("56 45 43 54 00 00 00 00 00 01 01 08")});
    // Beyond the ceiling: refused before any allocation.
    const Bytes huge = concat({vectHeader, u64(uint64_t(1) << 62), u64(uint64_t(1) << 62)});
    EXPECT_EQ(errorMessage([&] { Serialization::decodeVectorXu8(holding(huge)); }),
              "Serialized data exceeds the supported size");
    const Bytes wrapping = concat({kMagic, hex("56 45 43 54 00 00 00 00 00 01 01 40"), u64(uint64_t(1) << 61),
                                   u64(uint64_t(1) << 61)});
    EXPECT_EQ(errorMessage([&] { Serialization::decodeVectorXu64(holding(wrapping)); }),
              "Size computation overflows 64-bit arithmetic");
    // Under the ceiling but not on the stream: memory grows only with the bytes that arrive.
    const Bytes claimed = concat({vectHeader, u64(uint64_t(1) << 36), u64(uint64_t(1) << 36), Bytes(10, 1)});
    EXPECT_EQ(errorMessage([&] { Serialization::decodeVectorXu8(holding(claimed)); }), "Unexpected end of stream");
    EXPECT_EQ(errorMessage([&] { SerializationHelper::decodeString(holding(concat({u64(uint64_t(1) << 39),
                                                                                    u64(uint64_t(1) << 39)}))); }),
              "Unexpected end of stream");
    // A shape whose element count overflows.
    const Bytes shape = concat({kMagic, hex("41 52 52 59 56 45 43 54 00 00 00 00 00 01 01 40"), u64(2), u64(2),
                                u64(uint64_t(1) << 40), u64(uint64_t(1) << 40), hex("00 00 00 00 00 01 01 08"),
                                u64(0)});
    EXPECT_EQ(errorMessage([&] { Serialization::decodeArrayXu8(holding(shape)); }),
              "Size computation overflows 64-bit arithmetic");
}

TEST(Serialization, ShortWritesAreErrors)
{
    uint8_t block[20] = {};
    auto stream = StreamAccessFactory::fromRandomAccess(RandomAccessFactory::fromBuffer(block, sizeof(block)));
    EXPECT_EQ(errorMessage([&] { Serialization::encodeVector4d(Vector<double, 4>{1, 2, 3, 4}, stream); }),
              "write not possible at given offset");
    auto window = StreamAccessFactory::fromRandomAccess(RandomAccessFactory::allocate(40));
    EXPECT_EQ(errorMessage([&] { Serialization::encodeVector4d(Vector<double, 4>{1, 2, 3, 4}, window); }),
              "Stream did not take all serialized bytes");
}

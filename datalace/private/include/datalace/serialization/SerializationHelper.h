#pragma once

// Lowest layer of the binary serialization: big-endian scalars, the "DTX " stream header,
// object headers, strings, typed arrays and vector payloads on a stream access. No padding,
// lengths or seeks: readers consume fields in the order writers produced them.
//
// Every size read from a stream is checked before use: element counts must fit a ceiling,
// arrays grow only as their bytes actually arrive, and a stream that ends inside a field is
// an Error, never a silently zero-filled value.

#include <datalace/CheckedArithmetic.h>
#include <datalace/DataType.h>
#include <datalace/DataTypeTraits.h>
#include <datalace/Exception.h>
#include <datalace/StreamAccess.h>
#include <datalace/Vector.h>
#include <datalace/VectorX.h>

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace datalace
{

constexpr uint32_t VECTOR_OID = 0x56454354;    // "VECT"
constexpr uint32_t IMAGE_OID = 0x494D4147;     // "IMAG"
constexpr uint32_t ARRAY_OID = 0x41525259;     // "ARRY"
constexpr uint32_t DATAFRAME_OID = 0x44415446; // "DATF"
constexpr uint32_t MATRIX_OID = 0x4D415452;    // "MATR"

class SerializationHelper
{
public:
    using Stream = std::shared_ptr<StreamAccess>;

    SerializationHelper() = delete;
    SerializationHelper(const SerializationHelper&) = delete;
    SerializationHelper& operator=(const SerializationHelper&) = delete;

    // Largest payload of one typed array or string accepted from a stream.
    static constexpr uint64_t MAX_DATA_BYTES = uint64_t(1) << 40;

    static void encode8(uint8_t value, Stream stream) { writeWord(value, stream); }
    static void encode16(uint16_t value, Stream stream) { writeWord(value, stream); }
    static void encode32(uint32_t value, Stream stream) { writeWord(value, stream); }
    static void encode64(uint64_t value, Stream stream) { writeWord(value, stream); }
    static uint8_t decode8(Stream stream) { return readWord<uint8_t>(stream); }
    static uint16_t decode16(Stream stream) { return readWord<uint16_t>(stream); }
    static uint32_t decode32(Stream stream) { return readWord<uint32_t>(stream); }
    static uint64_t decode64(Stream stream) { return readWord<uint64_t>(stream); }

    // "DTX ", major 1, minor 2.
    static void encodeMagic(Stream stream);
    // Throws Error for another magic or an incompatible version.
    static void checkMagic(Stream stream);
    static void encodeHeader(uint32_t objectId, Stream stream);
    static void checkHeader(uint32_t objectId, Stream stream);

    // u64 length, then the bytes as a typed array (which repeats the length).
    static void encodeString(const std::string& text, Stream stream);
    static std::string decodeString(Stream stream);

    // u64 element count, then the elements big-endian.
    template <typename Iterator>
    static void encodeData(Iterator dataBegin, size_t count, Stream stream);
    // Reads a typed array that must hold exactly `count` elements into `outData`.
    template <typename Iterator>
    static void decodeData(Stream stream, size_t count, Iterator outData);
    // The same, into a new vector that grows only as bytes arrive.
    template <typename T>
    static std::vector<T> decodeArray(Stream stream, size_t count);

    // Scalar type id, N, then the N elements as a typed array.
    template <typename T, size_t N>
    static void encodeVectorData(const Vector<T, N>& vect, Stream stream);
    template <typename T, size_t N>
    static Vector<T, N> decodeVectorData(Stream stream);
    // VECTOR_OID, scalar type id, count, then the elements as a typed array.
    template <typename T>
    static void encodeVectorX(const VectorX<T>& src, Stream stream);
    template <typename T>
    static VectorX<T> decodeVectorX(Stream stream);

private:
    static constexpr uint32_t MAGIC_NUMBER = 0x44545820; // "DTX "
    static constexpr uint16_t MAJOR_VERSION = 1;
    static constexpr uint16_t MINOR_VERSION = 2;

    static void checkMagicNumber(Stream stream);
    static void checkVersion(Stream stream);
    static void checkOid(uint32_t objectId, Stream stream);

    template <size_t Width>
    using Word = std::conditional_t<Width == 1, uint8_t,
                 std::conditional_t<Width == 2, uint16_t, std::conditional_t<Width == 4, uint32_t, uint64_t>>>;

    // Host order to big-endian and back, on unsigned words.
    template <typename W>
    static void encodeInPlace(W* values, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            boost::endian::native_to_big_inplace(values[i]);
    }
    template <typename W>
    static void decodeInPlace(size_t count, W* values)
    {
        for (size_t i = 0; i < count; ++i)
            boost::endian::big_to_native_inplace(values[i]);
    }

    static void writeBytes(const void* bytes, size_t size, Stream& stream);
    // Throws Error when the stream ends before `size` bytes.
    static void readBytes(void* bytes, size_t size, Stream& stream);

    template <typename W>
    static void writeWord(W value, Stream& stream)
    {
        boost::endian::native_to_big_inplace(value);
        writeBytes(&value, sizeof(W), stream);
    }
    template <typename W>
    static W readWord(Stream& stream)
    {
        W value = 0;
        readBytes(&value, sizeof(W), stream);
        return boost::endian::big_to_native(value);
    }
};

template <typename Iterator>
void SerializationHelper::encodeData(Iterator dataBegin, size_t count, Stream stream)
{
    using T = typename std::iterator_traits<Iterator>::value_type;
    using W = Word<sizeof(T)>;
    encode64(count, stream);
    if (count == 0)
        return;
    std::vector<T> values(dataBegin, std::next(dataBegin, static_cast<std::ptrdiff_t>(count)));
    std::vector<W> words(count);
    std::memcpy(words.data(), values.data(), count * sizeof(T));
    encodeInPlace(words.data(), count);
    writeBytes(words.data(), count * sizeof(W), stream);
}

template <typename T>
std::vector<T> SerializationHelper::decodeArray(Stream stream, size_t count)
{
    using W = Word<sizeof(T)>;
    if (decode64(stream) != count)
        throw Error("Data section has not expected size");
    if (checked::multiply(count, sizeof(T)) > MAX_DATA_BYTES)
        throw Error("Serialized data exceeds the supported size");
    // Grows by bounded steps, so a stream that claims more than it holds fails before a
    // large allocation.
    constexpr size_t kStep = (size_t(1) << 20) / sizeof(W);
    std::vector<W> words;
    for (size_t done = 0; done < count;)
    {
        const size_t step = std::min(kStep, count - done);
        words.resize(done + step);
        readBytes(words.data() + done, step * sizeof(W), stream);
        done += step;
    }
    decodeInPlace(count, words.data());
    std::vector<T> values(count);
    if (count != 0)
        std::memcpy(values.data(), words.data(), count * sizeof(T));
    return values;
}

template <typename Iterator>
void SerializationHelper::decodeData(Stream stream, size_t count, Iterator outData)
{
    using T = typename std::iterator_traits<Iterator>::value_type;
    const std::vector<T> values = decodeArray<T>(std::move(stream), count);
    std::copy(values.begin(), values.end(), outData);
}

template <typename T, size_t N>
void SerializationHelper::encodeVectorData(const Vector<T, N>& vect, Stream stream)
{
    const DataType scalarType = DataTypeTraits<T>::toDataType();
    const DataType vectorType(scalarType.primitiveType(), N, scalarType.bitDepth());
    encode64(scalarType.id(), stream);
    encode64(vectorType.elementCount(), stream);
    encodeData(vect.data(), N, stream);
}

template <typename T, size_t N>
Vector<T, N> SerializationHelper::decodeVectorData(Stream stream)
{
    const DataType readScalarType(decode64(stream));
    const uint64_t count = decode64(stream);
    if (count != N)
        throw Error("Element count read from stream is not compatible with output Vector size");
    const DataType scalarType = DataTypeTraits<T>::toDataType();
    const DataType requested(scalarType.primitiveType(), N, scalarType.bitDepth());
    const DataType read(readScalarType.primitiveType(), count, readScalarType.bitDepth());
    if (requested != read)
        throw Error("Decoded datatype is not the expected one");
    Vector<T, N> vect;
    decodeData(stream, N, vect.data());
    return vect;
}

template <typename T>
void SerializationHelper::encodeVectorX(const VectorX<T>& src, Stream stream)
{
    encode32(VECTOR_OID, stream);
    encode64(DataTypeTraits<T>::toDataType().id(), stream);
    encode64(src.size(), stream);
    encodeData(src.data(), src.size(), stream);
}

template <typename T>
VectorX<T> SerializationHelper::decodeVectorX(Stream stream)
{
    if (decode32(stream) != VECTOR_OID)
        throw Error("Invalid object id");
    const DataType readType(decode64(stream));
    const uint64_t count = decode64(stream);
    if (readType != DataTypeTraits<T>::toDataType())
        throw Error("Decoded type does not match requested one");
    const std::vector<T> values = decodeArray<T>(stream, count);
    VectorX<T> vect(values.size());
    std::copy(values.begin(), values.end(), vect.begin());
    return vect;
}

} // namespace datalace

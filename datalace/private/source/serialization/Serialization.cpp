#include <datalace/Serialization.h>

#include <datalace/serialization/SerializationHelper.h>

#include <algorithm>

namespace datalace
{

namespace
{

using Helper = SerializationHelper;
using Stream = std::shared_ptr<StreamAccess>;

template <typename T, size_t N>
void encodeVector(const Vector<T, N>& vect, Stream stream)
{
    Helper::encodeHeader(VECTOR_OID, stream);
    Helper::encodeVectorData<T, N>(vect, stream);
}

template <typename T, size_t N>
Vector<T, N> decodeVector(Stream stream)
{
    Helper::checkHeader(VECTOR_OID, stream);
    return Helper::decodeVectorData<T, N>(stream);
}

template <typename T>
void encodeVectorX(const VectorX<T>& vect, Stream stream)
{
    Helper::encodeMagic(stream);
    Helper::encodeVectorX<T>(vect, stream);
}

template <typename T>
VectorX<T> decodeVectorX(Stream stream)
{
    Helper::checkMagic(stream);
    return Helper::decodeVectorX<T>(stream);
}

// The elements an array of `shape` holds: none without dimensions, its buffer being empty.
uint64_t heldElements(const VectorXu64& shape)
{
    return shape.size() == 0 ? 0 : checked::product(shape);
}

template <typename T>
void encodeArrayX(const ArrayX<T>& src, Stream stream)
{
    Helper::encodeHeader(ARRAY_OID, stream);
    Helper::encodeVectorX<uint64_t>(src.shape(), stream);
    Helper::encode64(DataTypeTraits<T>::toDataType().id(), stream);
    Helper::encodeData(src.buffer(), heldElements(src.shape()), stream);
}

template <typename T>
ArrayX<T> decodeArrayX(Stream stream)
{
    Helper::checkHeader(ARRAY_OID, stream);
    const VectorX<uint64_t> shape = Helper::decodeVectorX<uint64_t>(stream);
    if (DataType(Helper::decode64(stream)) != DataTypeTraits<T>::toDataType())
        throw Error("invalid data type");
    // Overflowing shapes are refused before anything is allocated; the array is built once
    // its elements have arrived.
    const uint64_t count = heldElements(shape);
    const std::vector<T> values = Helper::decodeArray<T>(stream, count);
    ArrayX<T> array(shape);
    std::copy(values.begin(), values.end(), array.buffer());
    return array;
}

template <typename T, size_t N>
void encodeMatrix(const Matrix<T, N>& src, Stream stream)
{
    Helper::encodeHeader(MATRIX_OID, stream);
    Helper::encode64(N, stream);
    Helper::encode64(DataTypeTraits<T>::toDataType().id(), stream);
    Helper::encodeData(src.data(), N * N, stream);
}

template <typename T, size_t N>
Matrix<T, N> decodeMatrix(Stream stream)
{
    Helper::checkHeader(MATRIX_OID, stream);
    const uint64_t dimension = Helper::decode64(stream);
    const DataType type(Helper::decode64(stream));
    if (dimension != N)
        throw Error("invalid dimension");
    if (type != DataTypeTraits<T>::toDataType())
        throw Error("invalid data type");
    Matrix<T, N> matrix;
    Helper::decodeData(stream, N * N, matrix.data());
    return matrix;
}

} // namespace

#define DATALACE_SERIALIZATION_CODECS(Type, Suffix)                                            \
    void Serialization::encodeVector2##Suffix(const Vector<Type, 2>& v, Stream s) { encodeVector<Type, 2>(v, s); } \
    void Serialization::encodeVector3##Suffix(const Vector<Type, 3>& v, Stream s) { encodeVector<Type, 3>(v, s); } \
    void Serialization::encodeVector4##Suffix(const Vector<Type, 4>& v, Stream s) { encodeVector<Type, 4>(v, s); } \
    Vector<Type, 2> Serialization::decodeVector2##Suffix(Stream s) { return decodeVector<Type, 2>(s); } \
    Vector<Type, 3> Serialization::decodeVector3##Suffix(Stream s) { return decodeVector<Type, 3>(s); } \
    Vector<Type, 4> Serialization::decodeVector4##Suffix(Stream s) { return decodeVector<Type, 4>(s); } \
    void Serialization::encodeVectorX##Suffix(const VectorX<Type>& v, Stream s) { encodeVectorX<Type>(v, s); } \
    VectorX<Type> Serialization::decodeVectorX##Suffix(Stream s) { return decodeVectorX<Type>(s); } \
    void Serialization::encodeArrayX##Suffix(const ArrayX<Type>& a, Stream s) { encodeArrayX<Type>(a, s); } \
    ArrayX<Type> Serialization::decodeArrayX##Suffix(Stream s) { return decodeArrayX<Type>(s); }

DATALACE_SERIALIZATION_CODECS(uint8_t, u8)
DATALACE_SERIALIZATION_CODECS(uint16_t, u16)
DATALACE_SERIALIZATION_CODECS(uint32_t, u32)
DATALACE_SERIALIZATION_CODECS(uint64_t, u64)
DATALACE_SERIALIZATION_CODECS(int8_t, i8)
DATALACE_SERIALIZATION_CODECS(int16_t, i16)
DATALACE_SERIALIZATION_CODECS(int32_t, i32)
DATALACE_SERIALIZATION_CODECS(int64_t, i64)
DATALACE_SERIALIZATION_CODECS(float, f)
DATALACE_SERIALIZATION_CODECS(double, d)
#undef DATALACE_SERIALIZATION_CODECS

void Serialization::encodeMatrix3f(const Matrix<float, 3>& m, Stream s) { encodeMatrix<float, 3>(m, s); }
void Serialization::encodeMatrix4f(const Matrix<float, 4>& m, Stream s) { encodeMatrix<float, 4>(m, s); }
void Serialization::encodeMatrix3d(const Matrix<double, 3>& m, Stream s) { encodeMatrix<double, 3>(m, s); }
void Serialization::encodeMatrix4d(const Matrix<double, 4>& m, Stream s) { encodeMatrix<double, 4>(m, s); }
Matrix<float, 3> Serialization::decodeMatrix3f(Stream s) { return decodeMatrix<float, 3>(s); }
Matrix<float, 4> Serialization::decodeMatrix4f(Stream s) { return decodeMatrix<float, 4>(s); }
Matrix<double, 3> Serialization::decodeMatrix3d(Stream s) { return decodeMatrix<double, 3>(s); }
Matrix<double, 4> Serialization::decodeMatrix4d(Stream s) { return decodeMatrix<double, 4>(s); }

} // namespace datalace

#pragma once

// Binary serialization of vectors, arrays and matrices. Every object is self-contained: the
// stream header ("DTX ", version 1.2), an object identifier, the element type, then the
// elements big-endian. Decoders refuse another kind, size or element type with Error, and
// a stream that ends inside an object with Error.
//
// Names: encode|decode, the kind, the element suffix u8 u16 u32 u64 i8 i16 i32 i64 f d:
//   encodeVector2u8 ... encodeVector4d / decodeVector2u8 ... -> Vector<T,N>, N = 2, 3, 4
//   encodeVectorXu8 ... / decodeVectorXu8 ... -> VectorX<T>
//   encodeArrayXu8 ... / decodeArrayXu8 ... -> ArrayX<T>
//   encodeMatrix3f, encodeMatrix4f, encodeMatrix3d, encodeMatrix4d / decodeMatrix3f ... -> Matrix<T,N>
//   encodeImageView / decodeImageView, encodeDataFrameView / decodeDataFrameView

#include <datalace/ArrayX.h>
#include <datalace/DataFrameView.h>
#include <datalace/ImageView.h>
#include <datalace/Matrix.h>
#include <datalace/StreamAccess.h>
#include <datalace/Vector.h>
#include <datalace/VectorX.h>

#include <memory>

namespace datalace
{

class Serialization
{
public:
    Serialization() = delete;
    Serialization(const Serialization&) = delete;
    Serialization(Serialization&&) = delete;
    Serialization& operator=(const Serialization&) = delete;
    Serialization& operator=(Serialization&&) = delete;

#define DATALACE_SERIALIZATION_CODECS(Type, Suffix)                                            \
    static void encodeVector2##Suffix(const Vector<Type, 2>& vect, std::shared_ptr<StreamAccess> outStream); \
    static void encodeVector3##Suffix(const Vector<Type, 3>& vect, std::shared_ptr<StreamAccess> outStream); \
    static void encodeVector4##Suffix(const Vector<Type, 4>& vect, std::shared_ptr<StreamAccess> outStream); \
    static Vector<Type, 2> decodeVector2##Suffix(std::shared_ptr<StreamAccess> inStream);      \
    static Vector<Type, 3> decodeVector3##Suffix(std::shared_ptr<StreamAccess> inStream);      \
    static Vector<Type, 4> decodeVector4##Suffix(std::shared_ptr<StreamAccess> inStream);      \
    static void encodeVectorX##Suffix(const VectorX<Type>& vect, std::shared_ptr<StreamAccess> outStream); \
    static VectorX<Type> decodeVectorX##Suffix(std::shared_ptr<StreamAccess> inStream);        \
    static void encodeArrayX##Suffix(const ArrayX<Type>& src, std::shared_ptr<StreamAccess> dst); \
    static ArrayX<Type> decodeArrayX##Suffix(std::shared_ptr<StreamAccess> src);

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

    static void encodeMatrix3f(const Matrix<float, 3>& mat, std::shared_ptr<StreamAccess> outStream);
    static void encodeMatrix4f(const Matrix<float, 4>& mat, std::shared_ptr<StreamAccess> outStream);
    static void encodeMatrix3d(const Matrix<double, 3>& mat, std::shared_ptr<StreamAccess> outStream);
    static void encodeMatrix4d(const Matrix<double, 4>& mat, std::shared_ptr<StreamAccess> outStream);
    static Matrix<float, 3> decodeMatrix3f(std::shared_ptr<StreamAccess> inStream);
    static Matrix<float, 4> decodeMatrix4f(std::shared_ptr<StreamAccess> inStream);
    static Matrix<double, 3> decodeMatrix3d(std::shared_ptr<StreamAccess> inStream);
    static Matrix<double, 4> decodeMatrix4d(std::shared_ptr<StreamAccess> inStream);

    // An image view with its shape, type, properties, metadata tree and samples ("IMAG"); it
    // needs READ. Decoding gives a new in-memory view; metadata trees deeper than
    // MAX_METADATA_DEPTH are refused.
    static void encodeImageView(std::shared_ptr<ImageView> image, std::shared_ptr<StreamAccess> outStream);
    static std::shared_ptr<ImageView> decodeImageView(std::shared_ptr<StreamAccess> inStream);

    static constexpr size_t MAX_METADATA_DEPTH = 256;

    // A data frame with its column names, types and values ("DATF"); it needs READ. Decoding
    // gives a new in-memory data frame.
    static void encodeDataFrameView(std::shared_ptr<DataFrameView> dataFrame, std::shared_ptr<StreamAccess> outStream);
    static std::shared_ptr<DataFrameView> decodeDataFrameView(std::shared_ptr<StreamAccess> inStream);
};

} // namespace datalace

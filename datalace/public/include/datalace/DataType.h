#pragma once

#include <datalace/Vector.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace datalace
{

enum class PrimitiveTypeId : uint16_t
{
    UNKNOWN = 0,
    UNSIGNED_INTEGER = 1,
    SIGNED_INTEGER = 2,
    FLOATING_POINT = 3,
    UNICODE_STRING = 4,
};

enum class DataTypeInterpretation : uint32_t
{
    RAW = 0,
    COMPLEX = 1,
    SQUARE_MATRIX = 2,
    SYMMETRIC_MATRIX = 3,
};

// Packed identifier: bit depth (bits 0-7), dimension (8-15), primitive type (16-31),
// interpretation (32-63).
enum class DataTypeId : uint64_t
{
    UNKNOWN = 0,

    UINT8 = 0x10108,
    UINT16 = 0x10110,
    UINT32 = 0x10120,
    UINT64 = 0x10140,
    INT8 = 0x20108,
    INT16 = 0x20110,
    INT32 = 0x20120,
    INT64 = 0x20140,
    FLOAT = 0x30120,
    DOUBLE = 0x30140,
    UTF8_STRING = 0x40108,
    UTF16_STRING = 0x40110,
    UTF32_STRING = 0x40120,

    VEC2_UINT8 = 0x10208,
    VEC2_UINT16 = 0x10210,
    VEC2_UINT32 = 0x10220,
    VEC2_UINT64 = 0x10240,
    VEC2_INT8 = 0x20208,
    VEC2_INT16 = 0x20210,
    VEC2_INT32 = 0x20220,
    VEC2_INT64 = 0x20240,
    VEC2_FLOAT = 0x30220,
    VEC2_DOUBLE = 0x30240,

    VEC3_UINT8 = 0x10308,
    VEC3_UINT16 = 0x10310,
    VEC3_UINT32 = 0x10320,
    VEC3_UINT64 = 0x10340,
    VEC3_INT8 = 0x20308,
    VEC3_INT16 = 0x20310,
    VEC3_INT32 = 0x20320,
    VEC3_INT64 = 0x20340,
    VEC3_FLOAT = 0x30320,
    VEC3_DOUBLE = 0x30340,

    VEC4_UINT8 = 0x10408,
    VEC4_UINT16 = 0x10410,
    VEC4_UINT32 = 0x10420,
    VEC4_UINT64 = 0x10440,
    VEC4_INT8 = 0x20408,
    VEC4_INT16 = 0x20410,
    VEC4_INT32 = 0x20420,
    VEC4_INT64 = 0x20440,
    VEC4_FLOAT = 0x30420,
    VEC4_DOUBLE = 0x30440,

    COMPLEX_FLOAT = 0x100030220,
    COMPLEX_DOUBLE = 0x100030240,
    MATRIX2_FLOAT = 0x200030420,
    MATRIX2_DOUBLE = 0x200030440,
    MATRIX3_FLOAT = 0x200030920,
    MATRIX3_DOUBLE = 0x200030940,
    MATRIX4_FLOAT = 0x200031020,
    MATRIX4_DOUBLE = 0x200031040,
    SYM_MATRIX2_FLOAT = 0x300030320,
    SYM_MATRIX2_DOUBLE = 0x300030340,
    SYM_MATRIX3_FLOAT = 0x300030620,
    SYM_MATRIX3_DOUBLE = 0x300030640,
};

// Type of one element (sample): kind, bits and count of its components, and how they
// form one value. A plain value, as wide as one 64-bit word. No constructor validates.
class DataType
{
public:
    DataType();
    explicit DataType(uint64_t value);
    DataType(DataTypeId id);
    DataType(PrimitiveTypeId primitiveType, size_t dimension, size_t bitDepth,
             DataTypeInterpretation interpretation);
    // Note the argument order: dimension before bit depth.
    DataType(PrimitiveTypeId primitiveType, size_t dimension, size_t bitDepth);

    uint64_t id() const;
    size_t bitDepth() const;
    size_t elementCount() const;
    PrimitiveTypeId primitiveType() const;
    DataTypeInterpretation interpretation() const;
    size_t bitCount() const;
    // Whole bytes of one element, at least 1.
    size_t byteCount() const;

    bool isNumeric() const;
    bool isScalar() const;
    // Numeric with two or more components, whatever the interpretation.
    bool isVector() const;
    // Same dimension and interpretation, and either both numeric or the same primitive type.
    bool isConvertibleTo(DataType other) const;

    bool operator==(DataType other) const;
    bool operator!=(DataType other) const;

    std::string toString() const;

    static DataType extractScalarType(DataType dtype);
    // Nominal [min, max] of one component; throws Error for a non-numeric type.
    static Vector2d standardRange(DataType dtype);

private:
    uint8_t m_bitDepth;
    uint8_t m_dimension;
    PrimitiveTypeId m_primitiveType;
    DataTypeInterpretation m_interpretation;
};

} // namespace datalace

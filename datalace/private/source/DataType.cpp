#include <datalace/DataType.h>

#include <datalace/Exception.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace datalace
{

DataType::DataType()
    : DataType(uint64_t(0))
{
}

DataType::DataType(uint64_t value)
    : m_bitDepth(static_cast<uint8_t>(value & 0xFF))
    , m_dimension(static_cast<uint8_t>((value >> 8) & 0xFF))
    , m_primitiveType(static_cast<PrimitiveTypeId>((value >> 16) & 0xFF))
    , m_interpretation(static_cast<DataTypeInterpretation>((value >> 32) & 0xFFFF))
{
}

DataType::DataType(DataTypeId id)
    : DataType(static_cast<uint64_t>(id))
{
}

DataType::DataType(PrimitiveTypeId primitiveType, size_t dimension, size_t bitDepth,
                   DataTypeInterpretation interpretation)
    : m_bitDepth(static_cast<uint8_t>(bitDepth))
    , m_dimension(static_cast<uint8_t>(dimension))
    , m_primitiveType(primitiveType)
    , m_interpretation(interpretation)
{
}

DataType::DataType(PrimitiveTypeId primitiveType, size_t dimension, size_t bitDepth)
    : DataType(primitiveType, dimension, bitDepth, DataTypeInterpretation::RAW)
{
}

uint64_t DataType::id() const
{
    return uint64_t(m_bitDepth) | (uint64_t(m_dimension) << 8) |
           (uint64_t(static_cast<uint16_t>(m_primitiveType)) << 16) |
           (uint64_t(static_cast<uint32_t>(m_interpretation)) << 32);
}

size_t DataType::bitDepth() const
{
    return m_bitDepth;
}

size_t DataType::elementCount() const
{
    return m_dimension;
}

PrimitiveTypeId DataType::primitiveType() const
{
    return m_primitiveType;
}

DataTypeInterpretation DataType::interpretation() const
{
    return m_interpretation;
}

size_t DataType::bitCount() const
{
    return size_t(m_bitDepth) * size_t(m_dimension);
}

size_t DataType::byteCount() const
{
    // Signed so that a bit count of 0 gives (-1 / 8) + 1 = 1.
    const int64_t bits = static_cast<int64_t>(bitCount());
    return static_cast<size_t>(((bits - 1) / 8) + 1);
}

bool DataType::isNumeric() const
{
    return m_primitiveType == PrimitiveTypeId::UNSIGNED_INTEGER ||
           m_primitiveType == PrimitiveTypeId::SIGNED_INTEGER ||
           m_primitiveType == PrimitiveTypeId::FLOATING_POINT;
}

bool DataType::isScalar() const
{
    return isNumeric() && m_dimension == 1;
}

bool DataType::isVector() const
{
    return isNumeric() && m_dimension >= 2;
}

bool DataType::isConvertibleTo(DataType other) const
{
    if (m_dimension != other.m_dimension)
        return false;
    if (m_interpretation != other.m_interpretation)
        return false;
    if (isNumeric())
        return other.isNumeric();
    return m_primitiveType == other.m_primitiveType;
}

bool DataType::operator==(DataType other) const
{
    return m_bitDepth == other.m_bitDepth && m_dimension == other.m_dimension &&
           m_primitiveType == other.m_primitiveType && m_interpretation == other.m_interpretation;
}

bool DataType::operator!=(DataType other) const
{
    return !(*this == other);
}

std::string DataType::toString() const
{
    std::string name;
    if (m_dimension > 1)
        name += "Vec" + std::to_string(m_dimension);
    if (m_interpretation == DataTypeInterpretation::COMPLEX)
        name += "Complex_";
    else if (m_interpretation == DataTypeInterpretation::SQUARE_MATRIX)
        name += "Matrix_";
    switch (m_primitiveType)
    {
    case PrimitiveTypeId::UNSIGNED_INTEGER: name += "Uint"; break;
    case PrimitiveTypeId::SIGNED_INTEGER: name += "Int"; break;
    case PrimitiveTypeId::FLOATING_POINT: name += "Float"; break;
    case PrimitiveTypeId::UNICODE_STRING: name += "Unicode"; break;
    default: name += "Unknown"; break;
    }
    name += std::to_string(m_bitDepth);
    return name;
}

DataType DataType::extractScalarType(DataType dtype)
{
    return DataType(dtype.m_primitiveType, 1, dtype.m_bitDepth, DataTypeInterpretation::RAW);
}

Vector2d DataType::standardRange(DataType dtype)
{
    if (!dtype.isNumeric())
        throw Error("Standard range can't be computed for this type");

    const int bits = static_cast<int>(dtype.bitDepth());
    switch (dtype.primitiveType())
    {
    case PrimitiveTypeId::UNSIGNED_INTEGER:
        if (bits == 0)
            return {0.0, 0.0};
        if (bits < 64)
            return {0.0, static_cast<double>((uint64_t(1) << bits) - 1)};
        // 2^b - 1 is not representable; its nearest double is 2^b.
        return {0.0, std::ldexp(1.0, bits)};
    case PrimitiveTypeId::SIGNED_INTEGER:
        if (bits == 0)
            return {0.0, 0.0};
        if (bits < 64)
        {
            const int64_t half = int64_t(1) << (bits - 1);
            return {static_cast<double>(-half), static_cast<double>(half - 1)};
        }
        return {-std::ldexp(1.0, bits - 1), std::ldexp(1.0, bits - 1)};
    default:
        return {0.0, 1.0};
    }
}

} // namespace datalace

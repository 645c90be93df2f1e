#include <datalace/VariantDataValueConverter.h>

#include <datalace/ComponentType.h>
#include <datalace/DataTypeTraits.h>
#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace datalace
{

namespace
{

void checkConversion(DataType typeIn, DataType typeOut)
{
    if (!typeIn.isConvertibleTo(typeOut))
        throw Error("Conversion not possible");
    if (typeIn.bitDepth() > typeOut.bitDepth())
        DATALACE_LOG_WARN("Possible loss of precision during conversion");
    if (typeIn.primitiveType() != typeOut.primitiveType())
        DATALACE_LOG_WARN("Hazardeous value conversion");
}

void checkOffset(size_t offset, size_t count)
{
    if (offset >= count)
        throw InvalidArgument(fmt::format("Offset ({0}) out of range [{1}, {2}]", offset, 0, count));
}

template <typename S, typename T>
size_t readVariantDataValue(std::shared_ptr<VariantDataValue> variant, T* arrayValues, size_t offset,
                            size_t count)
{
    const S* stored = static_cast<const S*>(variant->raw()) + offset;
    for (size_t i = 0; i < count; ++i)
        arrayValues[i] = castComponent<T>(stored[i]);
    return count;
}

template <typename T>
size_t valuesToType(std::shared_ptr<VariantDataValue> variant, T* arrayValues, size_t offset, size_t count)
{
    const DataType typeIn = variant->type();
    checkConversion(typeIn, DataTypeTraits<T>::toDataType());
    const size_t available = variant->count();
    checkOffset(offset, available);
    const size_t toConvert = std::min(count, available - offset);

    size_t written = 0;
    const bool handled = visitComponentType(typeIn, [&](auto storedTag) {
        using S = typename decltype(storedTag)::type;
        written = readVariantDataValue<S, T>(variant, arrayValues, offset, toConvert);
    });
    if (!handled)
        throw Error("Conversion not handled");
    return written;
}

template <typename T>
T convertValue(std::shared_ptr<VariantDataValue> variant)
{
    T value{};
    valuesToType<T>(std::move(variant), &value, 0, 1);
    return value;
}

template <typename T>
T toType(std::shared_ptr<VariantDataValue> variant, size_t offset)
{
    T value{};
    valuesToType<T>(std::move(variant), &value, offset, 1);
    return value;
}

template <typename S>
size_t valuesToString(std::shared_ptr<VariantDataValue> variant, std::string* arrayValues, size_t offset,
                      size_t count)
{
    std::vector<S> values(count);
    valuesToType<S>(std::move(variant), values.data(), offset, count);
    for (size_t i = 0; i < count; ++i)
        arrayValues[i] = fmt::format("{}", values[i]);
    return count;
}

size_t variantDataValueToString(std::shared_ptr<VariantDataValue> variant, std::string* arrayValues,
                                size_t offset, size_t count)
{
    const DataType typeIn = variant->type();
    const size_t available = variant->count();
    checkOffset(offset, available);
    const size_t toConvert = std::min(count, available - offset);

    if (typeIn.primitiveType() == PrimitiveTypeId::UNICODE_STRING && typeIn.bitDepth() == 8)
    {
        const char* const* strings = static_cast<const char* const*>(variant->raw()) + offset;
        for (size_t i = 0; i < toConvert; ++i)
            arrayValues[i] = strings[i];
        return toConvert;
    }

    size_t written = 0;
    const bool handled = visitComponentType(typeIn, [&](auto storedTag) {
        using S = typename decltype(storedTag)::type;
        written = valuesToString<S>(variant, arrayValues, offset, toConvert);
    });
    if (!handled)
        throw Error("Conversion not handled");
    return written;
}

} // namespace

#define DATALACE_NUMERIC_READS(Name, Type)                                                     \
    Type VariantDataValueConverter::to##Name(std::shared_ptr<VariantDataValue> variant)        \
    {                                                                                          \
        return convertValue<Type>(std::move(variant));                                         \
    }                                                                                          \
    size_t VariantDataValueConverter::to##Name##Array(std::shared_ptr<VariantDataValue> variant, \
                                                      Type* values, size_t count)              \
    {                                                                                          \
        return valuesToType<Type>(std::move(variant), values, 0, count);                       \
    }                                                                                          \
    Type VariantDataValueConverter::to##Name(std::shared_ptr<VariantDataValue> variant, size_t index) \
    {                                                                                          \
        return toType<Type>(std::move(variant), index);                                        \
    }

DATALACE_NUMERIC_READS(Int8, int8_t)
DATALACE_NUMERIC_READS(Int16, int16_t)
DATALACE_NUMERIC_READS(Int32, int32_t)
DATALACE_NUMERIC_READS(Int64, int64_t)
DATALACE_NUMERIC_READS(Uint8, uint8_t)
DATALACE_NUMERIC_READS(Uint16, uint16_t)
DATALACE_NUMERIC_READS(Uint32, uint32_t)
DATALACE_NUMERIC_READS(Uint64, uint64_t)
DATALACE_NUMERIC_READS(Float, float)
DATALACE_NUMERIC_READS(Double, double)

#undef DATALACE_NUMERIC_READS

std::string VariantDataValueConverter::toString(std::shared_ptr<VariantDataValue> variant)
{
    std::string result;
    variantDataValueToString(std::move(variant), &result, 0, 1);
    return result;
}

size_t VariantDataValueConverter::toStringArray(std::shared_ptr<VariantDataValue> variant,
                                                std::string* values, size_t count)
{
    return variantDataValueToString(std::move(variant), values, 0, count);
}

std::string VariantDataValueConverter::toString(std::shared_ptr<VariantDataValue> variant, size_t index)
{
    std::string result;
    variantDataValueToString(std::move(variant), &result, index, 1);
    return result;
}

} // namespace datalace

#pragma once

#include <datalace/VariantDataValue.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

// Reads the elements of a value as any numeric type or as text, whatever type it stores.
// Numbers convert as a static cast does (no range mapping); a narrower target or another kind
// of number logs a warning. Text is never parsed into numbers; numbers print as fmt's "{}".
// Failures: Error "Conversion not possible" (text or non-scalar value read as a number),
// InvalidArgument "Offset (i) out of range [0, n]" (position past the last element),
// Error "Conversion not handled" (a stored type no element loop knows).
class VariantDataValueConverter
{
public:
    VariantDataValueConverter() = delete;

    // Element 0, converted.
    static int8_t toInt8(std::shared_ptr<VariantDataValue> variant);
    static int16_t toInt16(std::shared_ptr<VariantDataValue> variant);
    static int32_t toInt32(std::shared_ptr<VariantDataValue> variant);
    static int64_t toInt64(std::shared_ptr<VariantDataValue> variant);
    static uint8_t toUint8(std::shared_ptr<VariantDataValue> variant);
    static uint16_t toUint16(std::shared_ptr<VariantDataValue> variant);
    static uint32_t toUint32(std::shared_ptr<VariantDataValue> variant);
    static uint64_t toUint64(std::shared_ptr<VariantDataValue> variant);
    static float toFloat(std::shared_ptr<VariantDataValue> variant);
    static double toDouble(std::shared_ptr<VariantDataValue> variant);
    static std::string toString(std::shared_ptr<VariantDataValue> variant);

    // Up to `count` elements from position 0; returns how many were written.
    static size_t toInt8Array(std::shared_ptr<VariantDataValue> variant, int8_t* values, size_t count);
    static size_t toInt16Array(std::shared_ptr<VariantDataValue> variant, int16_t* values, size_t count);
    static size_t toInt32Array(std::shared_ptr<VariantDataValue> variant, int32_t* values, size_t count);
    static size_t toInt64Array(std::shared_ptr<VariantDataValue> variant, int64_t* values, size_t count);
    static size_t toUint8Array(std::shared_ptr<VariantDataValue> variant, uint8_t* values, size_t count);
    static size_t toUint16Array(std::shared_ptr<VariantDataValue> variant, uint16_t* values, size_t count);
    static size_t toUint32Array(std::shared_ptr<VariantDataValue> variant, uint32_t* values, size_t count);
    static size_t toUint64Array(std::shared_ptr<VariantDataValue> variant, uint64_t* values, size_t count);
    static size_t toFloatArray(std::shared_ptr<VariantDataValue> variant, float* values, size_t count);
    static size_t toDoubleArray(std::shared_ptr<VariantDataValue> variant, double* values, size_t count);
    // The strings must exist already; they are assigned.
    static size_t toStringArray(std::shared_ptr<VariantDataValue> variant, std::string* values, size_t count);

    // The element at `index`, converted.
    static int8_t toInt8(std::shared_ptr<VariantDataValue> variant, size_t index);
    static int16_t toInt16(std::shared_ptr<VariantDataValue> variant, size_t index);
    static int32_t toInt32(std::shared_ptr<VariantDataValue> variant, size_t index);
    static int64_t toInt64(std::shared_ptr<VariantDataValue> variant, size_t index);
    static uint8_t toUint8(std::shared_ptr<VariantDataValue> variant, size_t index);
    static uint16_t toUint16(std::shared_ptr<VariantDataValue> variant, size_t index);
    static uint32_t toUint32(std::shared_ptr<VariantDataValue> variant, size_t index);
    static uint64_t toUint64(std::shared_ptr<VariantDataValue> variant, size_t index);
    static float toFloat(std::shared_ptr<VariantDataValue> variant, size_t index);
    static double toDouble(std::shared_ptr<VariantDataValue> variant, size_t index);
    static std::string toString(std::shared_ptr<VariantDataValue> variant, size_t index);
};

} // namespace datalace

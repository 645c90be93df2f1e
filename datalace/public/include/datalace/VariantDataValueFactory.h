#pragma once

#include <datalace/VariantDataValue.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

// The way to make values; every overload copies its arguments.
class VariantDataValueFactory
{
public:
    VariantDataValueFactory() = delete;
    VariantDataValueFactory(const VariantDataValueFactory&) = delete;
    VariantDataValueFactory(VariantDataValueFactory&&) = delete;
    VariantDataValueFactory& operator=(const VariantDataValueFactory&) = delete;
    VariantDataValueFactory& operator=(VariantDataValueFactory&&) = delete;

    static std::shared_ptr<VariantDataValue> create(uint8_t value);
    static std::shared_ptr<VariantDataValue> create(uint16_t value);
    static std::shared_ptr<VariantDataValue> create(uint32_t value);
    static std::shared_ptr<VariantDataValue> create(uint64_t value);
    static std::shared_ptr<VariantDataValue> create(int8_t value);
    static std::shared_ptr<VariantDataValue> create(int16_t value);
    static std::shared_ptr<VariantDataValue> create(int32_t value);
    static std::shared_ptr<VariantDataValue> create(int64_t value);
    static std::shared_ptr<VariantDataValue> create(float value);
    static std::shared_ptr<VariantDataValue> create(double value);
    static std::shared_ptr<VariantDataValue> create(const char* value);
    // Cut at the first NUL.
    static std::shared_ptr<VariantDataValue> create(const std::string& value);
    static std::shared_ptr<VariantDataValue> create(const uint8_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const uint16_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const uint32_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const uint64_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const int8_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const int16_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const int32_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const int64_t* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const float* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const double* values, size_t count);
    static std::shared_ptr<VariantDataValue> create(const char** values, size_t count);
};

} // namespace datalace

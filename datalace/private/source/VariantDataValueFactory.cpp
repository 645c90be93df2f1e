#include <datalace/VariantDataValueFactory.h>

#include <datalace/NumericVariantDataValue.h>
#include <datalace/StringVariantDataValue.h>

namespace datalace
{

namespace
{

template <typename T>
std::shared_ptr<VariantDataValue> createT(T value)
{
    return std::make_shared<NumericVariantDataValue<T>>(value);
}

template <typename T>
std::shared_ptr<VariantDataValue> createT(const T* values, size_t count)
{
    return std::make_shared<NumericVariantDataValue<T>>(values, count);
}

} // namespace

#define DATALACE_CREATE_NUMERIC(Type)                                                          \
    std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(Type value)              \
    {                                                                                          \
        return createT<Type>(value);                                                           \
    }                                                                                          \
    std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const Type* values,      \
                                                                      size_t count)            \
    {                                                                                          \
        return createT<Type>(values, count);                                                   \
    }

DATALACE_CREATE_NUMERIC(uint8_t)
DATALACE_CREATE_NUMERIC(uint16_t)
DATALACE_CREATE_NUMERIC(uint32_t)
DATALACE_CREATE_NUMERIC(uint64_t)
DATALACE_CREATE_NUMERIC(int8_t)
DATALACE_CREATE_NUMERIC(int16_t)
DATALACE_CREATE_NUMERIC(int32_t)
DATALACE_CREATE_NUMERIC(int64_t)
DATALACE_CREATE_NUMERIC(float)
DATALACE_CREATE_NUMERIC(double)

#undef DATALACE_CREATE_NUMERIC

std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const char* value)
{
    return std::make_shared<StringVariantDataValue>(value);
}

std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const std::string& value)
{
    return std::make_shared<StringVariantDataValue>(value);
}

std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const char** values, size_t count)
{
    return std::make_shared<StringVariantDataValue>(values, count);
}

} // namespace datalace

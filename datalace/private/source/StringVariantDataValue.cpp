#include <datalace/StringVariantDataValue.h>

#include <cstring>

namespace datalace
{

StringVariantDataValue::StringVariantDataValue(const char* value)
{
    copyStrings(&value, 1);
}

StringVariantDataValue::StringVariantDataValue(const std::string& value)
{
    const char* text = value.c_str();
    copyStrings(&text, 1);
}

StringVariantDataValue::StringVariantDataValue(const char** values, size_t count)
{
    copyStrings(values, count);
}

StringVariantDataValue::StringVariantDataValue(const StringVariantDataValue& other)
    : VariantDataValue()
{
    copyStrings(other.m_values.data(), other.m_values.size());
}

StringVariantDataValue::~StringVariantDataValue()
{
    release();
}

void StringVariantDataValue::copyStrings(const char* const* values, size_t count)
{
    m_values.assign(count, nullptr);
    try
    {
        for (size_t i = 0; i < count; ++i)
        {
            const size_t length = std::strlen(values[i]);
            char* copy = new char[length + 1];
            std::memcpy(copy, values[i], length + 1);
            m_values[i] = copy;
        }
    }
    catch (...)
    {
        // The destructor does not run for a failed constructor.
        release();
        throw;
    }
}

void StringVariantDataValue::release()
{
    for (const char* entry : m_values)
        delete[] entry;
    m_values.clear();
}

std::shared_ptr<VariantDataValue> StringVariantDataValue::clone() const
{
    return std::make_shared<StringVariantDataValue>(*this);
}

DataType StringVariantDataValue::type() const
{
    return DataTypeId::UTF8_STRING;
}

size_t StringVariantDataValue::count() const
{
    return m_values.size();
}

const void* StringVariantDataValue::raw() const
{
    return m_values.empty() ? nullptr : m_values.data();
}

} // namespace datalace

#pragma once

#include <datalace/VariantDataValue.h>

#include <cstddef>
#include <string>
#include <vector>

namespace datalace
{

// Text value: owned copies of NUL-terminated strings. Copy is deep; no move or assignment, so
// a text value is never emptied or shared shallowly.
class StringVariantDataValue : public VariantDataValue
{
public:
    explicit StringVariantDataValue(const char* value);
    // Read as a NUL-terminated string: characters after an embedded NUL are dropped.
    explicit StringVariantDataValue(const std::string& value);
    // `values` is not read when count is 0.
    StringVariantDataValue(const char** values, size_t count);
    StringVariantDataValue(const StringVariantDataValue& other);
    StringVariantDataValue(StringVariantDataValue&&) = delete;
    StringVariantDataValue& operator=(const StringVariantDataValue&) = delete;
    StringVariantDataValue& operator=(StringVariantDataValue&&) = delete;
    ~StringVariantDataValue() override;

    std::shared_ptr<VariantDataValue> clone() const override;
    DataType type() const override;
    size_t count() const override;
    const void* raw() const override;

private:
    void copyStrings(const char* const* values, size_t count);
    void release();

    std::vector<const char*> m_values;
};

} // namespace datalace

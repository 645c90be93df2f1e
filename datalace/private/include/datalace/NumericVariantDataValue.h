#pragma once

#include <datalace/VariantDataValue.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datalace
{

// Numeric value; instantiated for the ten numeric element types in its source.
template <typename T>
class NumericVariantDataValue : public VariantDataValue
{
public:
    explicit NumericVariantDataValue(T value);
    // `values` is not read when count is 0.
    NumericVariantDataValue(const T* values, size_t count);

    std::shared_ptr<VariantDataValue> clone() const override;
    DataType type() const override;
    size_t count() const override;
    const void* raw() const override;

private:
    std::vector<T> m_values;
};

extern template class NumericVariantDataValue<uint8_t>;
extern template class NumericVariantDataValue<uint16_t>;
extern template class NumericVariantDataValue<uint32_t>;
extern template class NumericVariantDataValue<uint64_t>;
extern template class NumericVariantDataValue<int8_t>;
extern template class NumericVariantDataValue<int16_t>;
extern template class NumericVariantDataValue<int32_t>;
extern template class NumericVariantDataValue<int64_t>;
extern template class NumericVariantDataValue<float>;
extern template class NumericVariantDataValue<double>;

} // namespace datalace

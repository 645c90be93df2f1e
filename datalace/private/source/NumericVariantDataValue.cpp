#include <datalace/NumericVariantDataValue.h>

#include <datalace/DataTypeTraits.h>

#include <cstring>

namespace datalace
{

template <typename T>
NumericVariantDataValue<T>::NumericVariantDataValue(T value)
    : m_values(1, value)
{
}

template <typename T>
NumericVariantDataValue<T>::NumericVariantDataValue(const T* values, size_t count)
    : m_values(count)
{
    if (count > 0)
        std::memcpy(m_values.data(), values, count * sizeof(T));
}

template <typename T>
std::shared_ptr<VariantDataValue> NumericVariantDataValue<T>::clone() const
{
    return std::make_shared<NumericVariantDataValue<T>>(m_values.data(), m_values.size());
}

template <typename T>
DataType NumericVariantDataValue<T>::type() const
{
    return DataTypeTraits<T>::toDataType();
}

template <typename T>
size_t NumericVariantDataValue<T>::count() const
{
    return m_values.size();
}

template <typename T>
const void* NumericVariantDataValue<T>::raw() const
{
    return m_values.empty() ? nullptr : m_values.data();
}

template class NumericVariantDataValue<uint8_t>;
template class NumericVariantDataValue<uint16_t>;
template class NumericVariantDataValue<uint32_t>;
template class NumericVariantDataValue<uint64_t>;
template class NumericVariantDataValue<int8_t>;
template class NumericVariantDataValue<int16_t>;
template class NumericVariantDataValue<int32_t>;
template class NumericVariantDataValue<int64_t>;
template class NumericVariantDataValue<float>;
template class NumericVariantDataValue<double>;

} // namespace datalace

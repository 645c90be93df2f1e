#include <datalace/VectorX.h>

#include <datalace/ElementArithmetic.h>
#include <datalace/Exception.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace datalace
{

namespace
{

void requireSameSize(size_t a, size_t b)
{
    if (a != b)
        throw InvalidArgument(fmt::format("vectors have incompatible sizes ({0} and {1})", a, b));
}

} // namespace

template <typename T>
VectorX<T>::VectorX()
    : m_size(0)
    , m_data(nullptr)
    , m_array{}
{
}

template <typename T>
VectorX<T>::VectorX(size_t size)
    : m_size(0)
    , m_data(nullptr)
    , m_array{}
{
    allocateFor(size);
}

template <typename T>
VectorX<T>::VectorX(std::initializer_list<T> init)
    : VectorX(init.size())
{
    std::copy(init.begin(), init.end(), m_data);
}

template <typename T>
VectorX<T>::VectorX(const VectorX& other)
    : VectorX(other.m_size)
{
    std::copy(other.begin(), other.end(), m_data);
}

template <typename T>
VectorX<T>::VectorX(VectorX&& other) noexcept
    : m_size(other.m_size)
    , m_data(nullptr)
    , m_array{}
{
    takeStorage(other);
}

template <typename T>
VectorX<T>::~VectorX()
{
    releaseHeap();
}

template <typename T>
VectorX<T>& VectorX<T>::operator=(const VectorX& other)
{
    if (&other == this)
        return *this;
    // New storage first, so a failed allocation leaves this vector as it was.
    T* newHeap = other.m_size > 4 ? new T[other.m_size] : nullptr;
    releaseHeap();
    m_size = other.m_size;
    m_data = newHeap ? newHeap : m_array;
    std::copy(other.begin(), other.end(), m_data);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator=(VectorX&& other) noexcept
{
    if (&other == this)
    {
        // A vector moved into itself ends empty.
        releaseHeap();
        m_size = 0;
        m_data = nullptr;
        return *this;
    }
    releaseHeap();
    m_size = other.m_size;
    takeStorage(other);
    return *this;
}

template <typename T>
void VectorX<T>::allocateFor(size_t size)
{
    m_data = size > 4 ? new T[size] : m_array;
    m_size = size;
}

template <typename T>
void VectorX<T>::releaseHeap()
{
    if (m_data != nullptr && !isInline())
        delete[] m_data;
}

// Inline elements are copied, a heap block changes owner; 'other' is left empty. m_size is set
// by the caller.
template <typename T>
void VectorX<T>::takeStorage(VectorX& other) noexcept
{
    if (other.m_size <= 4)
    {
        std::copy(std::begin(other.m_array), std::end(other.m_array), m_array);
        m_data = m_array;
    }
    else
    {
        m_data = other.m_data;
    }
    other.m_size = 0;
    other.m_data = nullptr;
}

template <typename T>
VectorX<T> VectorX<T>::createUniform(size_t size, ValueType value)
{
    VectorX result(size);
    std::fill(result.begin(), result.end(), value);
    return result;
}

template <typename T>
bool VectorX<T>::operator==(const VectorX& other) const
{
    return m_size == other.m_size && std::equal(begin(), end(), other.begin());
}

template <typename T>
bool VectorX<T>::operator!=(const VectorX& other) const
{
    return !(*this == other);
}

namespace
{

// Component-wise relation over this vector's size; a shorter `other` cannot satisfy it
// (reading past its end is never done).
template <typename T, typename Relation>
bool allComponents(const VectorX<T>& a, const VectorX<T>& b, Relation relation)
{
    if (b.size() < a.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!relation(a[i], b[i]))
            return false;
    return true;
}

} // namespace

template <typename T>
bool VectorX<T>::operator<(const VectorX& other) const
{
    return allComponents(*this, other, [](T a, T b) { return a < b; });
}

template <typename T>
bool VectorX<T>::operator<=(const VectorX& other) const
{
    return allComponents(*this, other, [](T a, T b) { return a <= b; });
}

template <typename T>
bool VectorX<T>::operator>(const VectorX& other) const
{
    return allComponents(*this, other, [](T a, T b) { return a > b; });
}

template <typename T>
bool VectorX<T>::operator>=(const VectorX& other) const
{
    return allComponents(*this, other, [](T a, T b) { return a >= b; });
}

template <typename T>
VectorX<T> VectorX<T>::operator-() const
{
    VectorX result(*this);
    for (T& value : result)
        value = arithmetic::negate(value);
    return result;
}

template <typename T>
VectorX<T>& VectorX<T>::operator+=(const VectorX& v)
{
    requireSameSize(m_size, v.m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::add(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator-=(const VectorX& v)
{
    requireSameSize(m_size, v.m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::subtract(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator*=(ValueType value)
{
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::multiply(m_data[i], value);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator/=(ValueType value)
{
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::divide(m_data[i], value);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator*=(const VectorX& v)
{
    // Never read past the end of `v`, whatever the caller passes.
    requireSameSize(m_size, v.m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::multiply(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T>
VectorX<T>& VectorX<T>::operator/=(const VectorX& v)
{
    requireSameSize(m_size, v.m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::divide(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T>
VectorX<T> VectorX<T>::operator+(const VectorX& v) const
{
    VectorX result(*this);
    return result += v;
}

template <typename T>
VectorX<T> VectorX<T>::operator-(const VectorX& v) const
{
    VectorX result(*this);
    return result -= v;
}

template <typename T>
VectorX<T> VectorX<T>::operator*(ValueType s) const
{
    VectorX result(*this);
    return result *= s;
}

template <typename T>
VectorX<T> VectorX<T>::operator/(ValueType s) const
{
    VectorX result(*this);
    return result /= s;
}

template <typename T>
VectorX<T> VectorX<T>::operator*(const VectorX& v) const
{
    VectorX result(*this);
    return result *= v;
}

template <typename T>
VectorX<T> VectorX<T>::operator/(const VectorX& v) const
{
    VectorX result(*this);
    return result /= v;
}

template <typename T>
T VectorX<T>::dot(const VectorX& v) const
{
    requireSameSize(m_size, v.m_size);
    T sum = T(0);
    for (size_t i = 0; i < m_size; ++i)
        sum = arithmetic::add(sum, arithmetic::multiply(m_data[i], v.m_data[i]));
    return sum;
}

template <typename T>
VectorX<T> VectorX<T>::cross(const VectorX& v) const
{
    if (m_size != 3 || v.m_size != 3)
        throw Error(fmt::format(
            "cannot do a cross product on vectors with incompatible size ({0} and {1})", m_size,
            v.m_size));
    using namespace arithmetic;
    const T* a = m_data;
    const T* b = v.m_data;
    return VectorX{subtract(multiply(a[1], b[2]), multiply(a[2], b[1])),
                   subtract(multiply(a[2], b[0]), multiply(a[0], b[2])),
                   subtract(multiply(a[0], b[1]), multiply(a[1], b[0]))};
}

template <typename T>
double VectorX<T>::squaredLength() const
{
    return static_cast<double>(dot(*this));
}

template <typename T>
double VectorX<T>::length() const
{
    return std::sqrt(squaredLength());
}

template <typename T>
void VectorX<T>::normalize()
{
    const double len = length();
    for (size_t i = 0; i < m_size; ++i)
        m_data[i] = arithmetic::fromDouble<T>(static_cast<double>(m_data[i]) / len);
}

template <typename T>
std::string VectorX<T>::toString() const
{
    std::ostringstream stream;
    stream << "(";
    for (size_t i = 0; i < m_size; ++i)
    {
        if (i > 0)
            stream << ", ";
        arithmetic::writeElement(stream, m_data[i]);
    }
    stream << ")";
    return stream.str();
}

template class VectorX<uint8_t>;
template class VectorX<int8_t>;
template class VectorX<uint16_t>;
template class VectorX<int16_t>;
template class VectorX<uint32_t>;
template class VectorX<int32_t>;
template class VectorX<uint64_t>;
template class VectorX<int64_t>;
template class VectorX<float>;
template class VectorX<double>;

} // namespace datalace

#include <datalace/Vector.h>

#include <datalace/ElementArithmetic.h>
#include <datalace/Exception.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace datalace
{

template <typename T, size_t N>
Vector<T, N>::Vector(std::initializer_list<T> init)
{
    if (init.size() != N)
        throw InvalidArgument(
            fmt::format("invalid initializer size of {0} instead of {1}", init.size(), N));
    std::copy(init.begin(), init.end(), m_data.begin());
}

template <typename T, size_t N>
Vector<T, N>::Vector(const VectorX<T>& other)
{
    if (other.size() != N)
        throw Error(fmt::format("source VectorX has a size of {0}, must be {1}", other.size(), N));
    std::copy(other.begin(), other.end(), m_data.begin());
}

template <typename T, size_t N>
Vector<T, N>::Vector(const VectorX<T>& other, T padding)
{
    if (other.size() >= N)
        throw Error(fmt::format("source VectorX has a size of {0}, must be less than {1}",
                                other.size(), N));
    m_data.fill(padding);
    std::copy(other.begin(), other.end(), m_data.begin());
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::createUniform(T value)
{
    Vector result;
    result.m_data.fill(value);
    return result;
}

template <typename T, size_t N>
bool Vector<T, N>::operator==(const Vector& other) const
{
    return std::equal(m_data.begin(), m_data.end(), other.m_data.begin());
}

template <typename T, size_t N>
bool Vector<T, N>::operator!=(const Vector& other) const
{
    return !(*this == other);
}

namespace
{

template <typename T, size_t N, typename Relation>
bool allComponents(const std::array<T, N>& a, const std::array<T, N>& b, Relation relation)
{
    for (size_t i = 0; i < N; ++i)
        if (!relation(a[i], b[i]))
            return false;
    return true;
}

} // namespace

template <typename T, size_t N>
bool Vector<T, N>::operator<(const Vector& other) const
{
    return allComponents(m_data, other.m_data, [](T a, T b) { return a < b; });
}

template <typename T, size_t N>
bool Vector<T, N>::operator<=(const Vector& other) const
{
    return allComponents(m_data, other.m_data, [](T a, T b) { return a <= b; });
}

template <typename T, size_t N>
bool Vector<T, N>::operator>(const Vector& other) const
{
    return allComponents(m_data, other.m_data, [](T a, T b) { return a > b; });
}

template <typename T, size_t N>
bool Vector<T, N>::operator>=(const Vector& other) const
{
    return allComponents(m_data, other.m_data, [](T a, T b) { return a >= b; });
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator-() const
{
    Vector result;
    for (size_t i = 0; i < N; ++i)
        result.m_data[i] = arithmetic::negate(m_data[i]);
    return result;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator+=(const Vector& v)
{
    for (size_t i = 0; i < N; ++i)
        m_data[i] = arithmetic::add(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator-=(const Vector& v)
{
    for (size_t i = 0; i < N; ++i)
        m_data[i] = arithmetic::subtract(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator*=(const Vector& v)
{
    for (size_t i = 0; i < N; ++i)
        m_data[i] = arithmetic::multiply(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator/=(const Vector& v)
{
    for (size_t i = 0; i < N; ++i)
        m_data[i] = arithmetic::divide(m_data[i], v.m_data[i]);
    return *this;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator*=(T value)
{
    for (T& element : m_data)
        element = arithmetic::multiply(element, value);
    return *this;
}

template <typename T, size_t N>
Vector<T, N>& Vector<T, N>::operator/=(T value)
{
    for (T& element : m_data)
        element = arithmetic::divide(element, value);
    return *this;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator+(const Vector& v) const
{
    Vector result(*this);
    return result += v;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator-(const Vector& v) const
{
    Vector result(*this);
    return result -= v;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator*(const Vector& v) const
{
    Vector result(*this);
    return result *= v;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator/(const Vector& v) const
{
    Vector result(*this);
    return result /= v;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator*(T value) const
{
    Vector result(*this);
    return result *= value;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::operator/(T value) const
{
    Vector result(*this);
    return result /= value;
}

template <typename T, size_t N>
T Vector<T, N>::dot(const Vector& v) const
{
    T sum = T(0);
    for (size_t i = 0; i < N; ++i)
        sum = arithmetic::add(sum, arithmetic::multiply(m_data[i], v.m_data[i]));
    return sum;
}

template <typename T, size_t N>
Vector<T, N> Vector<T, N>::cross(const Vector& v) const
{
    if constexpr (N != 3)
    {
        throw Error("invalid vector size");
    }
    else
    {
        using namespace arithmetic;
        const auto& a = m_data;
        const auto& b = v.m_data;
        return Vector{subtract(multiply(a[1], b[2]), multiply(a[2], b[1])),
                      subtract(multiply(a[2], b[0]), multiply(a[0], b[2])),
                      subtract(multiply(a[0], b[1]), multiply(a[1], b[0]))};
    }
}

template <typename T, size_t N>
double Vector<T, N>::squaredLength() const
{
    return static_cast<double>(dot(*this));
}

template <typename T, size_t N>
double Vector<T, N>::length() const
{
    return std::sqrt(squaredLength());
}

template <typename T, size_t N>
void Vector<T, N>::normalize()
{
    const double len = length();
    for (T& element : m_data)
        element = arithmetic::fromDouble<T>(static_cast<double>(element) / len);
}

template <typename T, size_t N>
Vector<T, N>::operator VectorX<T>() const
{
    VectorX<T> result(N);
    std::copy(m_data.begin(), m_data.end(), result.begin());
    return result;
}

template <typename T, size_t N>
std::string Vector<T, N>::toString() const
{
    std::ostringstream stream;
    stream << "(";
    for (size_t i = 0; i < N; ++i)
    {
        if (i > 0)
            stream << ", ";
        arithmetic::writeElement(stream, m_data[i]);
    }
    stream << ")";
    return stream.str();
}

#define DATALACE_INSTANTIATE_VECTORS(Type)                                                     \
    template class Vector<Type, 2>;                                                            \
    template class Vector<Type, 3>;                                                            \
    template class Vector<Type, 4>;

DATALACE_INSTANTIATE_VECTORS(uint8_t)
DATALACE_INSTANTIATE_VECTORS(int8_t)
DATALACE_INSTANTIATE_VECTORS(uint16_t)
DATALACE_INSTANTIATE_VECTORS(int16_t)
DATALACE_INSTANTIATE_VECTORS(uint32_t)
DATALACE_INSTANTIATE_VECTORS(int32_t)
DATALACE_INSTANTIATE_VECTORS(uint64_t)
DATALACE_INSTANTIATE_VECTORS(int64_t)
DATALACE_INSTANTIATE_VECTORS(float)
DATALACE_INSTANTIATE_VECTORS(double)

} // namespace datalace

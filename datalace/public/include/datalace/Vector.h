#pragma once

#include <datalace/VectorX.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace datalace
{

// Fixed-size vector of N = 2, 3 or 4 components held inline; a plain value.
// Exists for the ten numeric element types (aliases below).
template <typename T, size_t N>
class Vector
{
public:
    using ValueType = T;
    using Iterator = typename std::array<T, N>::iterator;
    using ConstIterator = typename std::array<T, N>::const_iterator;

    // Leaves the components unset.
    Vector() = default;
    // Exactly N values, otherwise throws InvalidArgument.
    Vector(std::initializer_list<T> init);
    // other.size() must be N, otherwise throws Error.
    Vector(const VectorX<T>& other);
    // All components `padding`, then the components of `other`; other.size() must be below N.
    Vector(const VectorX<T>& other, T padding);

    // Value conversion from another element type (truncation toward zero for integers).
    template <typename U>
    explicit Vector(const Vector<U, N>& other)
    {
        for (size_t i = 0; i < N; ++i)
            m_data[i] = static_cast<T>(other[i]);
    }

    static Vector createUniform(T value);

    static constexpr size_t size() { return N; }
    T at(size_t index) const { return m_data[index]; }
    void setAt(size_t index, T value) { m_data[index] = value; }
    T operator[](size_t index) const { return m_data[index]; }
    T& operator[](size_t index) { return m_data[index]; }
    T* data() { return m_data.data(); }
    const T* data() const { return m_data.data(); }
    Iterator begin() { return m_data.begin(); }
    Iterator end() { return m_data.end(); }
    ConstIterator begin() const { return m_data.begin(); }
    ConstIterator end() const { return m_data.end(); }

    bool operator==(const Vector& other) const;
    bool operator!=(const Vector& other) const;
    // Component-wise partial order: true when the relation holds for every component.
    bool operator<(const Vector& other) const;
    bool operator<=(const Vector& other) const;
    bool operator>(const Vector& other) const;
    bool operator>=(const Vector& other) const;

    // Arithmetic is component-wise in T: integers wrap, integer division truncates.
    Vector operator-() const;
    Vector& operator+=(const Vector& v);
    Vector& operator-=(const Vector& v);
    Vector& operator*=(const Vector& v);
    Vector& operator/=(const Vector& v);
    Vector& operator*=(T value);
    Vector& operator/=(T value);
    Vector operator+(const Vector& v) const;
    Vector operator-(const Vector& v) const;
    Vector operator*(const Vector& v) const;
    Vector operator/(const Vector& v) const;
    Vector operator*(T value) const;
    Vector operator/(T value) const;

    T dot(const Vector& v) const;
    // Right-handed cross product for N = 3; throws Error for N = 2 and 4.
    Vector cross(const Vector& v) const;
    double squaredLength() const;
    double length() const;
    void normalize();

    operator VectorX<T>() const;

    // "(1, 2, 3)"; 8-bit components are written as characters.
    std::string toString() const;

private:
    std::array<T, N> m_data;
};

#define DATALACE_VECTOR_ALIASES(Suffix, Type)                                                  \
    using Vector2##Suffix = Vector<Type, 2>;                                                   \
    using Vector3##Suffix = Vector<Type, 3>;                                                   \
    using Vector4##Suffix = Vector<Type, 4>;                                                   \
    extern template class Vector<Type, 2>;                                                     \
    extern template class Vector<Type, 3>;                                                     \
    extern template class Vector<Type, 4>;

DATALACE_VECTOR_ALIASES(u8, uint8_t)
DATALACE_VECTOR_ALIASES(i8, int8_t)
DATALACE_VECTOR_ALIASES(u16, uint16_t)
DATALACE_VECTOR_ALIASES(i16, int16_t)
DATALACE_VECTOR_ALIASES(u32, uint32_t)
DATALACE_VECTOR_ALIASES(i32, int32_t)
DATALACE_VECTOR_ALIASES(u64, uint64_t)
DATALACE_VECTOR_ALIASES(i64, int64_t)
DATALACE_VECTOR_ALIASES(f, float)
DATALACE_VECTOR_ALIASES(d, double)

#undef DATALACE_VECTOR_ALIASES

} // namespace datalace

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace datalace
{

// Numeric vector whose size is chosen at run time. Up to four elements live inside the
// object itself, larger vectors own a heap array of exactly their size.
// Exists for the ten numeric element types (aliases below).
template <typename T>
class VectorX
{
public:
    using ValueType = T;
    using Iterator = ValueType*;
    using ConstIterator = const ValueType*;

    VectorX();
    // Elements of an inline vector (size <= 4) are zero; heap elements are left unset.
    explicit VectorX(size_t size);
    VectorX(std::initializer_list<T> init);
    VectorX(const VectorX& other);
    VectorX(VectorX&& other) noexcept;
    ~VectorX();

    VectorX& operator=(const VectorX& other);
    VectorX& operator=(VectorX&& other) noexcept;

    static VectorX createUniform(size_t size, ValueType value);

    size_t size() const { return m_size; }
    ValueType at(size_t index) const { return m_data[index]; }
    void setAt(size_t index, ValueType value) { m_data[index] = value; }
    ValueType& operator[](size_t index) { return m_data[index]; }
    ValueType operator[](size_t index) const { return m_data[index]; }

    Iterator begin() { return m_data; }
    Iterator end() { return m_data + m_size; }
    ConstIterator begin() const { return m_data; }
    ConstIterator end() const { return m_data + m_size; }
    ValueType* data() { return m_data; }
    const ValueType* data() const { return m_data; }

    bool operator==(const VectorX& other) const;
    bool operator!=(const VectorX& other) const;
    // Component-wise partial order: true when the relation holds for every component.
    bool operator<(const VectorX& other) const;
    bool operator<=(const VectorX& other) const;
    bool operator>(const VectorX& other) const;
    bool operator>=(const VectorX& other) const;

    // Arithmetic is element-wise in T: integers wrap, integer division truncates.
    VectorX operator-() const;
    VectorX& operator+=(const VectorX& v);
    VectorX& operator-=(const VectorX& v);
    VectorX& operator*=(ValueType value);
    VectorX& operator/=(ValueType value);
    VectorX& operator*=(const VectorX& v);
    VectorX& operator/=(const VectorX& v);
    VectorX operator+(const VectorX& v) const;
    VectorX operator-(const VectorX& v) const;
    VectorX operator*(ValueType s) const;
    VectorX operator/(ValueType s) const;
    VectorX operator*(const VectorX& v) const;
    VectorX operator/(const VectorX& v) const;

    ValueType dot(const VectorX& v) const;
    // Both vectors must have three elements, otherwise throws Error.
    VectorX cross(const VectorX& v) const;

    double squaredLength() const;
    double length() const;
    void normalize();

    // "(1, 2, 3)"; 8-bit elements are written as characters.
    std::string toString() const;

private:
    void allocateFor(size_t size);
    void releaseHeap();
    void takeStorage(VectorX& other) noexcept;
    bool isInline() const { return m_data == m_array; }

    size_t m_size;
    ValueType* m_data;
    ValueType m_array[4];
};

using VectorXu8 = VectorX<uint8_t>;
using VectorXi8 = VectorX<int8_t>;
using VectorXu16 = VectorX<uint16_t>;
using VectorXi16 = VectorX<int16_t>;
using VectorXu32 = VectorX<uint32_t>;
using VectorXi32 = VectorX<int32_t>;
using VectorXu64 = VectorX<uint64_t>;
using VectorXi64 = VectorX<int64_t>;
using VectorXf = VectorX<float>;
using VectorXd = VectorX<double>;

extern template class VectorX<uint8_t>;
extern template class VectorX<int8_t>;
extern template class VectorX<uint16_t>;
extern template class VectorX<int16_t>;
extern template class VectorX<uint32_t>;
extern template class VectorX<int32_t>;
extern template class VectorX<uint64_t>;
extern template class VectorX<int64_t>;
extern template class VectorX<float>;
extern template class VectorX<double>;

} // namespace datalace

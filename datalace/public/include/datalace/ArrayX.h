#pragma once

#include <datalace/Indexer.h>
#include <datalace/VectorX.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

// Owning n-dimensional array of one of the ten numeric element types: an Indexer and the
// byte buffer it describes. A moved-from array may only be destroyed or assigned to.
template <typename T>
class ArrayX
{
public:
    // Packed, dimension 0 fastest, all zero.
    explicit ArrayX(const VectorXu64& shape);
    // Keeps the indexer's layout and strides; the buffer is its byteCount() bytes, all zero.
    explicit ArrayX(const Indexer& indexer);
    ArrayX(const ArrayX& other);
    ArrayX(ArrayX&& other) noexcept;
    ArrayX& operator=(const ArrayX& other);
    ArrayX& operator=(ArrayX&& other) noexcept;
    ~ArrayX();

    size_t dimensionCount() const;
    const VectorXu64& shape() const;
    const Indexer& indexer() const;
    const T* buffer() const;
    T* buffer();

    // Throw InvalidArgument "Invalid index ..." for an index outside the array.
    T at(const VectorXu64& index) const;
    void setAt(const VectorXu64& index, T value);

    // New packed shape over the same bytes: the buffer grows with zeros or loses its tail.
    void reshape(const VectorXu64& shape);

    // Equal shapes and equal bytes.
    bool operator==(const ArrayX& other) const;
    bool operator!=(const ArrayX& other) const;

    // "shape=(3, 2)\ndata=..." with dimensions of more than 8 entries elided.
    std::string toString() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

using ArrayXi8 = ArrayX<int8_t>;
using ArrayXi16 = ArrayX<int16_t>;
using ArrayXi32 = ArrayX<int32_t>;
using ArrayXi64 = ArrayX<int64_t>;
using ArrayXu8 = ArrayX<uint8_t>;
using ArrayXu16 = ArrayX<uint16_t>;
using ArrayXu32 = ArrayX<uint32_t>;
using ArrayXu64 = ArrayX<uint64_t>;
using ArrayXf = ArrayX<float>;
using ArrayXd = ArrayX<double>;

extern template class ArrayX<int8_t>;
extern template class ArrayX<int16_t>;
extern template class ArrayX<int32_t>;
extern template class ArrayX<int64_t>;
extern template class ArrayX<uint8_t>;
extern template class ArrayX<uint16_t>;
extern template class ArrayX<uint32_t>;
extern template class ArrayX<uint64_t>;
extern template class ArrayX<float>;
extern template class ArrayX<double>;

} // namespace datalace

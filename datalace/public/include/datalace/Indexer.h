#pragma once

#include <datalace/DataType.h>
#include <datalace/VectorX.h>

#include <cstddef>
#include <memory>

namespace datalace
{

enum class MemoryLayout : int
{
    UNKNOWN = 0,
    C = 1,       // the last axis varies fastest
    FORTRAN = 2, // the first axis varies fastest
};

// Places n-dimensional elements in a linear buffer: shape, axis order in memory, element
// strides and, when the element type is known, byte strides. Sizes and offsets that do not
// fit in 64 bits throw Error instead of wrapping.
class Indexer
{
public:
    // Holds no record: may only be assigned to, copied, moved or destroyed.
    Indexer();
    explicit Indexer(const VectorXu64& shape);
    Indexer(const VectorXu64& shape, MemoryLayout standardLayout);
    // `layout` lists the axes from the fastest-varying to the slowest.
    Indexer(const VectorXu64& shape, const VectorXu64& layout);
    Indexer(const VectorXu64& shape, const VectorXu64& stride, MemoryLayout standardLayout);
    Indexer(const VectorXu64& shape, const VectorXu64& stride, const VectorXu64& layout);
    Indexer(const VectorXu64& shape, DataType dtype);
    Indexer(const VectorXu64& shape, DataType dtype, MemoryLayout standardLayout);
    Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& byteStride);
    Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& byteStride,
            const VectorXu64& layout);

    Indexer(const Indexer& other);
    Indexer(Indexer&& other) noexcept;
    Indexer& operator=(const Indexer& other);
    Indexer& operator=(Indexer&& other) noexcept;
    ~Indexer();

    size_t dimensionCount() const;
    const VectorXu64& shape() const;
    const VectorXu64& stride() const;
    const VectorXu64& byteStride() const;
    const VectorXu64& layout() const;
    DataType dtype() const;
    size_t shape(size_t i) const;
    size_t stride(size_t i) const;
    size_t byteStride(size_t i) const;
    size_t layout(size_t i) const;

    size_t elementCount() const;
    // Bytes spanned by the data, gaps included: shape × byte stride of the slowest axis.
    size_t byteCount() const;
    // Element offset; the index must have one component per axis (not checked against shape).
    size_t offset(const VectorXu64& index) const;
    // Byte offset; throws InvalidArgument "Invalid index ..." unless index < shape.
    size_t byteOffset(const VectorXu64& index) const;
    bool isContinuous() const;

    bool operator==(const Indexer& other) const;
    bool operator!=(const Indexer& other) const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace

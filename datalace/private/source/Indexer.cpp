#include <datalace/Indexer.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>

#include <fmt/format.h>

#include <vector>

namespace datalace
{

struct Indexer::Private
{
    VectorXu64 m_shape;
    VectorXu64 m_stride;
    VectorXu64 m_layout;
    DataType m_dtype;
    VectorXu64 m_byteStride;
};

namespace
{

VectorXu64 computeLayout(size_t dimensionCount, MemoryLayout standardLayout)
{
    if (standardLayout != MemoryLayout::C && standardLayout != MemoryLayout::FORTRAN)
        throw Error("Unsupported memory layout");
    VectorXu64 layout(dimensionCount);
    for (size_t i = 0; i < dimensionCount; ++i)
        layout[i] = standardLayout == MemoryLayout::C ? dimensionCount - 1 - i : i;
    return layout;
}

// Every other computation indexes the stride vectors through the layout, so a layout that
// is not a permutation of the axes, or vectors of another length than the shape, would
// reach outside them.
void requireValidLayout(size_t dimensionCount, const VectorXu64& layout)
{
    if (layout.size() != dimensionCount)
        throw InvalidArgument("Layout has invalid size");
    std::vector<bool> seen(dimensionCount, false);
    for (uint64_t axis : layout)
    {
        if (axis >= dimensionCount || seen[axis])
            throw InvalidArgument("Layout is not a permutation of the axes");
        seen[axis] = true;
    }
}

// stride[layout[0]] = 1, each slower axis spans the previous one.
VectorXu64 computeStride(const VectorXu64& shape, const VectorXu64& layout)
{
    const size_t n = shape.size();
    requireValidLayout(n, layout);
    VectorXu64 stride(n);
    if (n == 0)
        return stride;
    stride[layout[0]] = 1;
    for (size_t i = 1; i < n; ++i)
        stride[layout[i]] = checked::multiply(shape[layout[i - 1]], stride[layout[i - 1]]);
    return stride;
}

// Element strides of byte strides: rounded up to whole elements, so padded rows give the
// next larger element stride.
VectorXu64 computeStride(const VectorXu64& byteStride, DataType dtype)
{
    const uint64_t elementSize = dtype.byteCount();
    VectorXu64 stride(byteStride.size());
    for (size_t i = 0; i < byteStride.size(); ++i)
        stride[i] = byteStride[i] == 0 ? 0 : (byteStride[i] - 1) / elementSize + 1;
    return stride;
}

VectorXu64 computeByteStride(const VectorXu64& stride, DataType dtype)
{
    const uint64_t elementSize = dtype.byteCount();
    VectorXu64 byteStride(stride.size());
    for (size_t i = 0; i < stride.size(); ++i)
        byteStride[i] = checked::multiply(stride[i], elementSize);
    return byteStride;
}

template <typename Record>
std::unique_ptr<Record> makeRecord(const VectorXu64& shape, VectorXu64 stride, VectorXu64 layout,
                                   DataType dtype, VectorXu64 byteStride)
{
    requireValidLayout(shape.size(), layout);
    if (stride.size() != shape.size())
        throw InvalidArgument("Stride has invalid size");
    if (byteStride.size() != shape.size())
        throw InvalidArgument("Byte stride has invalid size");
    return std::unique_ptr<Record>(
        new Record{shape, std::move(stride), std::move(layout), dtype, std::move(byteStride)});
}

} // namespace

Indexer::Indexer() = default;

Indexer::Indexer(const VectorXu64& shape)
    : Indexer(shape, MemoryLayout::FORTRAN)
{
}

Indexer::Indexer(const VectorXu64& shape, MemoryLayout standardLayout)
    : Indexer(shape, computeLayout(shape.size(), standardLayout))
{
}

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& layout)
    : Indexer(shape, computeStride(shape, layout), layout)
{
}

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& stride, MemoryLayout standardLayout)
    : Indexer(shape, stride, computeLayout(shape.size(), standardLayout))
{
}

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& stride, const VectorXu64& layout)
    : m_private(makeRecord<Private>(shape, stride, layout, DataType(),
                           VectorXu64::createUniform(stride.size(), 0)))
{
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype)
    : Indexer(shape, dtype, MemoryLayout::FORTRAN)
{
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, MemoryLayout standardLayout)
{
    VectorXu64 layout = computeLayout(shape.size(), standardLayout);
    VectorXu64 byteStride = computeByteStride(computeStride(shape, layout), dtype);
    VectorXu64 stride = computeStride(byteStride, dtype);
    m_private = makeRecord<Private>(shape, std::move(stride), std::move(layout), dtype,
                           std::move(byteStride));
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& byteStride)
    : Indexer(shape, dtype, byteStride, computeLayout(shape.size(), MemoryLayout::FORTRAN))
{
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& byteStride,
                 const VectorXu64& layout)
    : m_private(makeRecord<Private>(shape, computeStride(byteStride, dtype), layout, dtype, byteStride))
{
}

Indexer::Indexer(const Indexer& other)
    : m_private(other.m_private ? std::make_unique<Private>(*other.m_private) : nullptr)
{
}

Indexer::Indexer(Indexer&& other) noexcept = default;

Indexer& Indexer::operator=(const Indexer& other)
{
    if (!other.m_private || other.m_private == m_private)
        return *this;
    m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

Indexer& Indexer::operator=(Indexer&& other) noexcept = default;

Indexer::~Indexer() = default;

size_t Indexer::dimensionCount() const
{
    return m_private->m_shape.size();
}

const VectorXu64& Indexer::shape() const
{
    return m_private->m_shape;
}

const VectorXu64& Indexer::stride() const
{
    return m_private->m_stride;
}

const VectorXu64& Indexer::byteStride() const
{
    return m_private->m_byteStride;
}

const VectorXu64& Indexer::layout() const
{
    return m_private->m_layout;
}

DataType Indexer::dtype() const
{
    return m_private->m_dtype;
}

size_t Indexer::shape(size_t i) const
{
    return m_private->m_shape[i];
}

size_t Indexer::stride(size_t i) const
{
    return m_private->m_stride[i];
}

size_t Indexer::byteStride(size_t i) const
{
    return m_private->m_byteStride[i];
}

size_t Indexer::layout(size_t i) const
{
    return m_private->m_layout[i];
}

size_t Indexer::elementCount() const
{
    return checked::product(m_private->m_shape);
}

size_t Indexer::byteCount() const
{
    const Private& p = *m_private;
    const size_t n = p.m_shape.size();
    if (n == 0)
        return 0;
    const uint64_t slowest = p.m_layout[n - 1];
    return checked::multiply(p.m_shape[slowest], p.m_byteStride[slowest]);
}

size_t Indexer::offset(const VectorXu64& index) const
{
    const Private& p = *m_private;
    if (index.size() != p.m_shape.size())
        throw Error("Index has invalid size");
    return checked::dot(index, p.m_stride, index.size());
}

size_t Indexer::byteOffset(const VectorXu64& index) const
{
    const Private& p = *m_private;
    if (index.size() != p.m_shape.size() || !(index < p.m_shape))
        throw InvalidArgument(fmt::format("Invalid index {0}", index.toString()));
    return checked::dot(index, p.m_byteStride, index.size());
}

bool Indexer::isContinuous() const
{
    return checked::multiply(elementCount(), m_private->m_dtype.byteCount()) == byteCount();
}

bool Indexer::operator==(const Indexer& other) const
{
    const Private& a = *m_private;
    const Private& b = *other.m_private;
    return a.m_shape == b.m_shape && a.m_dtype == b.m_dtype && a.m_stride == b.m_stride &&
           a.m_byteStride == b.m_byteStride && a.m_layout == b.m_layout;
}

bool Indexer::operator!=(const Indexer& other) const
{
    return !(*this == other);
}

} // namespace datalace

#include <datalace/ArrayX.h>

#include <datalace/DataTypeTraits.h>
#include <datalace/ElementArithmetic.h>
#include <datalace/Exception.h>

#include <fmt/format.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace datalace
{

template <typename T>
struct ArrayX<T>::Private
{
    explicit Private(const Indexer& indexer)
        : m_indexer(indexer)
        , m_buffer(indexer.byteCount(), 0)
    {
    }

    // Byte position of the element at `index`. An indexer of another element type, or a
    // zero-dimension array, could place it outside the buffer: refused like a bad index.
    size_t elementByte(const VectorXu64& index) const
    {
        const size_t byte = m_indexer.byteOffset(index);
        if (byte > m_buffer.size() || sizeof(T) > m_buffer.size() - byte)
            throw InvalidArgument(fmt::format("Invalid index {0}", index.toString()));
        return byte;
    }

    T read(const VectorXu64& index) const
    {
        T value;
        std::memcpy(&value, m_buffer.data() + elementByte(index), sizeof(T));
        return value;
    }

    void fillDataIntoStream(std::ostream& strData, const VectorXu64& positionStart,
                            size_t currentDim) const;
    void fillDataRow(std::ostream& strData, const VectorXu64& positionStart, size_t width) const;

    Indexer m_indexer;
    std::vector<uint8_t> m_buffer;
};

namespace
{

constexpr size_t kShownWhole = 8; // longer dimensions show their first and last 3 entries
constexpr size_t kShownAtEnds = 3;

} // namespace

template <typename T>
void ArrayX<T>::Private::fillDataIntoStream(std::ostream& strData, const VectorXu64& positionStart,
                                            size_t currentDim) const
{
    const VectorXu64 shape = m_indexer.shape();
    VectorXu64 position = positionStart;
    const std::string indent(shape.size() - currentDim, '\t');

    if (currentDim == 0)
    {
        strData << indent << "[ ";
        const size_t extent = shape[0];
        if (extent <= kShownWhole)
        {
            fillDataRow(strData, position, extent);
        }
        else
        {
            fillDataRow(strData, position, kShownAtEnds);
            strData << "... ";
            position[0] = extent - kShownAtEnds;
            fillDataRow(strData, position, kShownAtEnds);
        }
        strData << "]";
        return;
    }

    strData << indent << "[" << '\n';
    const size_t n = shape[currentDim];
    bool elisionPending = n > kShownWhole;
    size_t idx = 0;
    while (idx < n)
    {
        position[currentDim] = idx;
        fillDataIntoStream(strData, position, currentDim - 1);
        if (idx + 1 < n)
            strData << ",";
        if (idx > 1 && elisionPending)
        {
            strData << "\n\n" << indent << "\t..." << "\n\n";
            idx = n - kShownAtEnds;
            elisionPending = false;
        }
        else
        {
            strData << '\n';
            ++idx;
        }
    }
    strData << indent << "]";
}

template <typename T>
void ArrayX<T>::Private::fillDataRow(std::ostream& strData, const VectorXu64& positionStart,
                                     size_t width) const
{
    VectorXu64 position = positionStart;
    for (size_t i = 0; i < width; ++i)
    {
        position[0] = positionStart[0] + i;
        arithmetic::writeElement(strData, read(position));
        strData << ' ';
    }
}

template <typename T>
ArrayX<T>::ArrayX(const VectorXu64& shape)
    : m_private(std::make_unique<Private>(Indexer(shape, DataTypeTraits<T>::toDataType())))
{
}

template <typename T>
ArrayX<T>::ArrayX(const Indexer& indexer)
    : m_private(std::make_unique<Private>(indexer))
{
}

template <typename T>
ArrayX<T>::ArrayX(const ArrayX& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

template <typename T>
ArrayX<T>::ArrayX(ArrayX&& other) noexcept = default;

template <typename T>
ArrayX<T>& ArrayX<T>::operator=(const ArrayX& other)
{
    if (&other == this || !other.m_private)
        return *this;
    m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

template <typename T>
ArrayX<T>& ArrayX<T>::operator=(ArrayX&& other) noexcept
{
    // Moving an array into itself leaves it moved-from.
    std::unique_ptr<Private> taken = std::move(other.m_private);
    m_private = std::move(taken);
    if (&other == this)
        m_private.reset();
    return *this;
}

template <typename T>
ArrayX<T>::~ArrayX() = default;

template <typename T>
size_t ArrayX<T>::dimensionCount() const
{
    return m_private->m_indexer.dimensionCount();
}

template <typename T>
const VectorXu64& ArrayX<T>::shape() const
{
    return m_private->m_indexer.shape();
}

template <typename T>
const Indexer& ArrayX<T>::indexer() const
{
    return m_private->m_indexer;
}

template <typename T>
const T* ArrayX<T>::buffer() const
{
    return reinterpret_cast<const T*>(m_private->m_buffer.data());
}

template <typename T>
T* ArrayX<T>::buffer()
{
    return reinterpret_cast<T*>(m_private->m_buffer.data());
}

template <typename T>
T ArrayX<T>::at(const VectorXu64& index) const
{
    return m_private->read(index);
}

template <typename T>
void ArrayX<T>::setAt(const VectorXu64& index, T value)
{
    std::memcpy(m_private->m_buffer.data() + m_private->elementByte(index), &value, sizeof(T));
}

template <typename T>
void ArrayX<T>::reshape(const VectorXu64& shape)
{
    Indexer indexer(shape, DataTypeTraits<T>::toDataType());
    m_private->m_buffer.resize(indexer.byteCount(), 0);
    m_private->m_indexer = std::move(indexer);
}

template <typename T>
bool ArrayX<T>::operator==(const ArrayX& other) const
{
    return shape() == other.shape() && m_private->m_buffer == other.m_private->m_buffer;
}

template <typename T>
bool ArrayX<T>::operator!=(const ArrayX& other) const
{
    return !(*this == other);
}

template <typename T>
std::string ArrayX<T>::toString() const
{
    if (dimensionCount() == 0)
        return "shape={}\ndata=empty";
    std::ostringstream data;
    m_private->fillDataIntoStream(data, VectorXu64::createUniform(dimensionCount(), 0),
                                  dimensionCount() - 1);
    return fmt::format("shape={0}\ndata={1}", shape().toString(), data.str());
}

template class ArrayX<int8_t>;
template class ArrayX<int16_t>;
template class ArrayX<int32_t>;
template class ArrayX<int64_t>;
template class ArrayX<uint8_t>;
template class ArrayX<uint16_t>;
template class ArrayX<uint32_t>;
template class ArrayX<uint64_t>;
template class ArrayX<float>;
template class ArrayX<double>;

} // namespace datalace

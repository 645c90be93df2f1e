#include <datalace/view/MemoryDataFrameView.h>

#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace datalace
{

namespace
{

// rows × e values of T, row r at values r·e to r·e + e − 1.
template <typename T>
class GenericMemoryDataFrameColumn : public MemoryDataFrameColumn
{
public:
    GenericMemoryDataFrameColumn(const std::string& name, DataType dtype, size_t count)
        : m_name(name)
        , m_dtype(dtype)
        , m_perRow(std::max<size_t>(1, dtype.elementCount()))
        , m_elements(count * m_perRow)
    {
    }

    const std::string& name() const override { return m_name; }
    void setName(const std::string& name) override { m_name = name; }
    DataType dataType() const override { return m_dtype; }

    void read(size_t offset, size_t count, void* dst) const override
    {
        std::copy_n(m_elements.begin() + static_cast<std::ptrdiff_t>(offset * m_perRow), count * m_perRow,
                    static_cast<T*>(dst));
    }

    void write(size_t offset, size_t count, const void* src) override
    {
        std::copy_n(static_cast<const T*>(src), count * m_perRow,
                    m_elements.begin() + static_cast<std::ptrdiff_t>(offset * m_perRow));
    }

    void addElements(size_t offset, size_t count) override
    {
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(offset * m_perRow), count * m_perRow, T{});
    }

    void removeElements(size_t offset, size_t count) override
    {
        const auto first = m_elements.begin() + static_cast<std::ptrdiff_t>(offset * m_perRow);
        m_elements.erase(first, first + static_cast<std::ptrdiff_t>(count * m_perRow));
    }

private:
    std::string m_name;
    DataType m_dtype;
    size_t m_perRow;
    std::vector<T> m_elements;
};

template <typename T>
std::shared_ptr<MemoryDataFrameColumn> make(const std::string& name, DataType dtype, size_t count)
{
    return std::make_shared<GenericMemoryDataFrameColumn<T>>(name, dtype, count);
}

std::shared_ptr<MemoryDataFrameColumn> buildColumn(const std::string& name, DataType dtype, size_t count)
{
    if (dtype.isVector())
        throw Error("Vectorial DataTypes are not supported");
    const size_t bits = dtype.bitDepth();
    switch (dtype.primitiveType())
    {
    case PrimitiveTypeId::UNSIGNED_INTEGER:
        switch (bits)
        {
        case 8: return make<uint8_t>(name, dtype, count);
        case 16: return make<uint16_t>(name, dtype, count);
        case 32: return make<uint32_t>(name, dtype, count);
        case 64: return make<uint64_t>(name, dtype, count);
        }
        throw Error("Unsupported unsigned integer bit depth");
    case PrimitiveTypeId::SIGNED_INTEGER:
        switch (bits)
        {
        case 8: return make<int8_t>(name, dtype, count);
        case 16: return make<int16_t>(name, dtype, count);
        case 32: return make<int32_t>(name, dtype, count);
        case 64: return make<int64_t>(name, dtype, count);
        }
        throw Error("Unsupported signed integer bit depth");
    case PrimitiveTypeId::FLOATING_POINT:
        switch (bits)
        {
        case 32: return make<float>(name, dtype, count);
        case 64: return make<double>(name, dtype, count);
        }
        throw Error("Unsupported floating point bit depth");
    case PrimitiveTypeId::UNICODE_STRING:
        if (bits == 8)
            return make<std::string>(name, dtype, count);
        throw Error("Unsupported unicode bit depth");
    default:
        throw Error("Unsupported column datatype");
    }
}

// offset + count <= limit, without wrap-around.
bool withinRows(size_t offset, size_t count, size_t limit)
{
    return offset <= limit && count <= limit - offset;
}

} // namespace

MemoryDataFrameView::MemoryDataFrameView()
    : m_shape{0, 0}
    , m_viewOrigin(std::make_shared<ViewOriginExtensionNode>("Memory DataFrame", ViewDataOrigin::CPU_MEMORY))
    , m_columnUnit(std::make_shared<StandardColumnUnitExtension>(std::vector<std::string>(), false))
{
}

MemoryDataFrameView::MemoryDataFrameView(const Vector2u64& shape, const std::string* columnNames,
                                         const DataType* columnDataTypes)
    : m_shape(shape)
{
    m_columns.resize(shape[0]);
    for (size_t i = 0; i < shape[0]; ++i)
    {
        m_columns[i] = buildColumn(columnNames[i], columnDataTypes[i], shape[1]);
        m_columnMap.emplace(columnNames[i], i);
    }
    m_viewOrigin = std::make_shared<ViewOriginExtensionNode>("Memory DataFrame", ViewDataOrigin::CPU_MEMORY);
    m_columnUnit = std::make_shared<StandardColumnUnitExtension>(std::vector<std::string>(shape[0]), false);
}

std::shared_ptr<Extension> MemoryDataFrameView::extension(size_t id)
{
    switch (id)
    {
    case ViewOriginExtension::EXTENSION_ID:
        return m_viewOrigin;
    case ColumnUnitExtension::EXTENSION_ID:
        return m_columnUnit;
    case ColumnRenamingExtension::EXTENSION_ID:
        return std::static_pointer_cast<ColumnRenamingExtension>(shared_from_this());
    default:
        throw Error("extension not supported");
    }
}

DataFrameCapabilitySet MemoryDataFrameView::capabilities() const
{
    return DataFrameCapabilitySet(7);
}

const MemoryDataFrameColumn& MemoryDataFrameView::column(size_t index) const
{
    if (index >= m_columns.size())
        throw Error(fmt::format("out of bounds column index {0} on {1}", index, uint64_t(m_shape[0]) - 1));
    return *m_columns[index];
}

const std::string& MemoryDataFrameView::columnName(size_t index) const
{
    return column(index).name();
}

size_t MemoryDataFrameView::columnIndex(const std::string& name) const
{
    const auto found = m_columnMap.find(name);
    if (found == m_columnMap.end())
        throw Error(fmt::format("no column named {0}", name));
    return found->second;
}

DataType MemoryDataFrameView::columnDataType(size_t index) const
{
    return column(index).dataType();
}

void MemoryDataFrameView::read(size_t columnIndex, size_t offset, size_t count, void* dst) const
{
    if (dst == nullptr)
        throw Error("destination buffer is null");
    const MemoryDataFrameColumn& source = column(columnIndex);
    if (!withinRows(offset, count, m_shape[1]))
        throw Error(fmt::format("invalid read range ({0},{1}) as row count is {2}", offset, offset + count - 1,
                                m_shape[1]));
    if (count != 0)
        source.read(offset, count, dst);
}

void MemoryDataFrameView::write(size_t columnIndex, size_t offset, size_t count, const void* src)
{
    if (src == nullptr)
        throw Error("source buffer is null");
    column(columnIndex);
    if (!withinRows(offset, count, m_shape[1]))
        throw Error(fmt::format("invalid write range ({0},{1}) as row count is {2}", offset, offset + count - 1,
                                m_shape[1]));
    if (count != 0)
        m_columns[columnIndex]->write(offset, count, src);
}

void MemoryDataFrameView::addColumn(const std::string& name, DataType dtype)
{
    if (m_columnMap.count(name) != 0)
        throw Error(fmt::format("there already is a column named \"{0}\"", name));
    auto added = buildColumn(name, dtype, m_shape[1]);
    m_columns.push_back(std::move(added));
    m_columnMap.emplace(name, m_columns.size() - 1);
    m_shape[0] = m_columns.size();
    m_columnUnit->add("");
}

void MemoryDataFrameView::removeColumn(size_t index)
{
    const std::string name = column(index).name();
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(index));
    // A repeated name keeps the entry of the column it names.
    const auto entry = m_columnMap.find(name);
    if (entry != m_columnMap.end() && entry->second == index)
        m_columnMap.erase(entry);
    for (auto& entry : m_columnMap)
        if (entry.second > index)
            --entry.second;
    m_shape[0] = m_columns.size();
    m_columnUnit->remove(index);
}

void MemoryDataFrameView::addRows(size_t offset, size_t count)
{
    if (offset > m_shape[1])
        throw Error(fmt::format("row offset out of range, {0} on {1}", offset, uint64_t(m_shape[1]) - 1));
    if (count == 0)
        return;
    for (auto& each : m_columns)
        each->addElements(offset, count);
    m_shape[1] += count;
}

void MemoryDataFrameView::removeRows(size_t offset, size_t count)
{
    if (!withinRows(offset, count, m_shape[1]))
        throw Error(fmt::format("invalid row range [{0}, {1}] with a row count of {2}", offset, offset + count - 1,
                                m_shape[1]));
    if (count == 0)
        return;
    for (auto& each : m_columns)
        each->removeElements(offset, count);
    m_shape[1] -= count;
}

void MemoryDataFrameView::setColumnName(const std::string& columnName, const std::string& newName)
{
    setColumnName(columnIndex(columnName), newName);
}

void MemoryDataFrameView::setColumnName(size_t index, const std::string& newName)
{
    const std::string oldName = column(index).name();
    if (m_columnMap.count(oldName) == 0)
        throw InvalidArgument(fmt::format("Column name not found at position {0}", index));
    if (oldName == newName)
    {
        DATALACE_LOG_INFO("Column names are the same, no change will be made");
        return;
    }
    const auto existing = m_columnMap.find(newName);
    if (existing != m_columnMap.end())
        throw InvalidArgument(
            fmt::format("New column name already exists '{0}' at position {1}", newName, existing->second));
    m_columnMap.emplace(newName, index);
    m_columns[index]->setName(newName);
    m_columnMap.erase(oldName);
}

std::shared_ptr<DataFrameView> DataFrameViewFactory::allocate(const Vector2u64& shape, const std::string* columnNames,
                                                              const DataType* columnDataTypes)
{
    if (columnNames == nullptr)
        throw Error("invalid columns names");
    if (columnDataTypes == nullptr)
        throw Error("invalid columns data types");
    for (size_t i = 0; i < shape[0]; ++i)
        if (columnDataTypes[i].isVector())
            throw Error("unsupported data type");
    return std::make_shared<MemoryDataFrameView>(shape, columnNames, columnDataTypes);
}

} // namespace datalace

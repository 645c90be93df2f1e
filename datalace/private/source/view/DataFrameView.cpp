#include <datalace/DataFrameView.h>

#include <datalace/Exception.h>
#include <datalace/view/StandardColumnUnitExtension.h>

namespace datalace
{

std::string exportDataFrameToString(const DataFrameView* dataFrame);

void DataFrameView::read(size_t, size_t, size_t, void*) const { throw NotImplemented("read"); }
void DataFrameView::write(size_t, size_t, size_t, const void*) { throw NotImplemented("write"); }
void DataFrameView::addColumn(const std::string&, DataType) { throw NotImplemented("addColumn"); }
void DataFrameView::addRows(size_t, size_t) { throw NotImplemented("addRows"); }
void DataFrameView::removeColumn(size_t) { throw NotImplemented("removeColumn"); }
void DataFrameView::removeRows(size_t, size_t) { throw NotImplemented("removeRows"); }

namespace
{

template <typename T>
std::shared_ptr<T> requireExtension(DataFrameView& view)
{
    auto extension = T::cast(view.extension(T::EXTENSION_ID));
    if (!extension)
        throw Error("extension not supported");
    return extension;
}

} // namespace

const std::string& DataFrameView::unit(size_t column)
{
    static const std::string s_noUnit;
    try
    {
        return requireExtension<ColumnUnitExtension>(*this)->unit(column);
    }
    catch (const Error&)
    {
        if (column < shape()[0])
            return s_noUnit;
        throw InvalidArgument("Column index out of range");
    }
}

void DataFrameView::setUnit(size_t column, const std::string& unit)
{
    requireExtension<ColumnUnitExtension>(*this)->setUnit(column, unit);
}

void DataFrameView::setColumnName(const std::string& columnName, const std::string& newName)
{
    requireExtension<ColumnRenamingExtension>(*this)->setColumnName(columnName, newName);
}

void DataFrameView::setColumnName(size_t index, const std::string& newName)
{
    requireExtension<ColumnRenamingExtension>(*this)->setColumnName(index, newName);
}

void DataFrameView::reshape(const Vector2u64& shape, const std::string* columnNames, const DataType* columnDataTypes)
{
    removeRows(0, this->shape()[1]);
    while (this->shape()[0] != 0)
        removeColumn(0);
    for (size_t i = 0; i < shape[0]; ++i)
        addColumn(columnNames[i], columnDataTypes[i]);
    addRows(0, shape[1]);
}

std::string DataFrameView::toString() const
{
    return exportDataFrameToString(this);
}

std::shared_ptr<ColumnUnitExtension> ColumnUnitExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<ColumnUnitExtension>(extension);
}

std::shared_ptr<ColumnRenamingExtension> ColumnRenamingExtension::cast(const std::shared_ptr<Extension>& extension)
{
    return std::dynamic_pointer_cast<ColumnRenamingExtension>(extension);
}

// ---- Units ----------------------------------------------------------------------------------

StandardColumnUnitExtension::StandardColumnUnitExtension(const std::vector<std::string>& units, bool readonly)
    : m_units(units)
    , m_readonly(readonly)
{
}

void StandardColumnUnitExtension::requireWritable() const
{
    if (m_readonly)
        throw Error("unit is read only, impossible to modify it");
}

void StandardColumnUnitExtension::requireColumn(size_t columnIndex) const
{
    if (columnIndex >= m_units.size())
        throw Error("column index is out of range");
}

const std::string& StandardColumnUnitExtension::unit(size_t columnIndex) const
{
    requireColumn(columnIndex);
    return m_units[columnIndex];
}

void StandardColumnUnitExtension::setUnit(size_t columnIndex, const std::string& unit)
{
    requireWritable();
    requireColumn(columnIndex);
    m_units[columnIndex] = unit;
}

void StandardColumnUnitExtension::add(const std::string& unit)
{
    requireWritable();
    m_units.push_back(unit);
}

void StandardColumnUnitExtension::remove(size_t columnIndex)
{
    requireWritable();
    requireColumn(columnIndex);
    m_units.erase(m_units.begin() + static_cast<std::ptrdiff_t>(columnIndex));
}

} // namespace datalace

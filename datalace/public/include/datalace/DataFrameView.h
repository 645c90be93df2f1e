#pragma once

#include <datalace/DataType.h>
#include <datalace/Vector.h>
#include <datalace/View.h>
#include <datalace/ViewCapabilities.h>

#include <string>

namespace datalace
{

// A table of named, typed columns of equal length. shape() is (columns, rows). Values cross
// read/write packed in the column's own representation (std::string for text columns).
class DataFrameView : public View
{
public:
    virtual DataFrameCapabilitySet capabilities() const = 0;
    virtual const Vector2u64& shape() const = 0;
    virtual const std::string& columnName(size_t index) const = 0;
    virtual size_t columnIndex(const std::string& name) const = 0;
    virtual DataType columnDataType(size_t index) const = 0;
    virtual void read(size_t column, size_t offset, size_t count, void* dst) const;
    virtual void write(size_t column, size_t offset, size_t count, const void* src);
    virtual void addColumn(const std::string& name, DataType dtype);
    virtual void addRows(size_t offset, size_t count);
    virtual void removeColumn(size_t index);
    virtual void removeRows(size_t offset, size_t count);

    bool support(DataFrameCapabilitySet caps) const { return capabilities().has(caps); }
    // The unit of extension 4, "" when there is none for an existing column.
    const std::string& unit(size_t column);
    void setUnit(size_t column, const std::string& unit);
    void setColumnName(const std::string& columnName, const std::string& newName);
    void setColumnName(size_t index, const std::string& newName);
    // Replaces every column and row through the virtual operations.
    void reshape(const Vector2u64& shape, const std::string* columnNames, const DataType* columnDataTypes);
    // A text table: header of names (and units), at most 30 rows, long tables and wide tables
    // cut with "...".
    std::string toString() const;
};

// Extension 4: a unit per column.
class ColumnUnitExtension : public Extension
{
public:
    static constexpr size_t EXTENSION_ID = 4;
    static std::shared_ptr<ColumnUnitExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual const std::string& unit(size_t columnIndex) const = 0;
    virtual void setUnit(size_t columnIndex, const std::string& unit) = 0;
};

// Extension 5: renaming columns.
class ColumnRenamingExtension : public Extension
{
public:
    static constexpr size_t EXTENSION_ID = 5;
    static std::shared_ptr<ColumnRenamingExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual void setColumnName(const std::string& columnName, const std::string& newName) = 0;
    virtual void setColumnName(size_t index, const std::string& newName) = 0;
};

class DataFrameViewFactory
{
public:
    DataFrameViewFactory() = delete;

    // An in-memory table of shape[0] columns and shape[1] rows, values zero or empty.
    static std::shared_ptr<DataFrameView> allocate(const Vector2u64& shape, const std::string* columnNames,
                                                   const DataType* columnDataTypes);
};

} // namespace datalace

#pragma once

#include <datalace/DataFrameView.h>
#include <datalace/ViewOriginExtension.h>
#include <datalace/view/StandardColumnUnitExtension.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace datalace
{

// One column of an in-memory table: rows × (type's element count) values of one C++ type.
class MemoryDataFrameColumn
{
public:
    virtual ~MemoryDataFrameColumn() = default;
    virtual const std::string& name() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual DataType dataType() const = 0;
    // The table checks ranges and pointers before calling these.
    virtual void read(size_t offset, size_t count, void* dst) const = 0;
    virtual void write(size_t offset, size_t count, const void* src) = 0;
    virtual void addElements(size_t offset, size_t count) = 0;
    virtual void removeElements(size_t offset, size_t count) = 0;
};

// A table held in memory column by column: readable, writable, reshapable; renames its
// columns itself (extension 5) and keeps a unit per column (extension 4).
class MemoryDataFrameView : public DataFrameView,
                            public ColumnRenamingExtension,
                            public std::enable_shared_from_this<MemoryDataFrameView>
{
public:
    MemoryDataFrameView();
    // Error for column types that no column holds (vectors, odd bit depths, unknown kinds).
    MemoryDataFrameView(const Vector2u64& shape, const std::string* columnNames, const DataType* columnDataTypes);

    std::shared_ptr<Extension> extension(size_t id) override;
    DataFrameCapabilitySet capabilities() const override;
    const Vector2u64& shape() const override { return m_shape; }
    const std::string& columnName(size_t index) const override;
    size_t columnIndex(const std::string& name) const override;
    DataType columnDataType(size_t index) const override;
    void read(size_t column, size_t offset, size_t count, void* dst) const override;
    void write(size_t column, size_t offset, size_t count, const void* src) override;
    void addColumn(const std::string& name, DataType dtype) override;
    void addRows(size_t offset, size_t count) override;
    void removeColumn(size_t index) override;
    void removeRows(size_t offset, size_t count) override;
    void setColumnName(const std::string& columnName, const std::string& newName) override;
    void setColumnName(size_t index, const std::string& newName) override;

private:
    const MemoryDataFrameColumn& column(size_t index) const;

    Vector2u64 m_shape;
    std::vector<std::shared_ptr<MemoryDataFrameColumn>> m_columns;
    std::map<std::string, size_t> m_columnMap;
    std::shared_ptr<ViewOriginExtension> m_viewOrigin;
    std::shared_ptr<StandardColumnUnitExtension> m_columnUnit;
};

} // namespace datalace

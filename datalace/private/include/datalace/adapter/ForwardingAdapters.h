#pragma once

// Adapters that leave the samples alone and change only what is answered about the source.

#include <datalace/DataFrameView.h>
#include <datalace/LookUpTable.h>
#include <datalace/adapter/AdapterBases.h>

#include <memory>

namespace datalace
{

// An image answering properties and metadata of its own, all data access forwarded.
class AdapterImageProxy : public TransitiveImageAdapter
{
public:
    // Answers the very objects the source answers now.
    explicit AdapterImageProxy(std::shared_ptr<ImageView> src);
    // Private copies of the given properties (of the source's when none) and metadata (none
    // when none; the source's is not inherited).
    AdapterImageProxy(std::shared_ptr<ImageView> src, std::shared_ptr<const ImageProperties> properties,
                      std::shared_ptr<const MetadataNode> metadata);

    std::shared_ptr<const ImageProperties> properties() override { return m_propertyMap; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;

private:
    std::shared_ptr<const ImageProperties> m_propertyMap;
    std::shared_ptr<const MetadataNode> m_metadata;
};

// An image hiding capabilities of its source: hidden operations throw NotImplemented.
class AdapterImageCapabilityRestrict : public TransitiveImageAdapter
{
public:
    // Keeps `capabilities` ∩ the source's; InvalidArgument when nothing is left.
    AdapterImageCapabilityRestrict(std::shared_ptr<ImageView> src, ImageCapabilitySet capabilities);

    ImageCapabilitySet capabilities() const override { return m_capabilities; }
    std::shared_ptr<const MetadataNode> metadata() const override;
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
    void write(const VectorXu64& index, const void* src) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Tied to WRITE, not RESHAPE.
    void reshape(const VectorXu64& shape, DataType type) override;
    const Indexer& indexer() override;
    void* buffer() override;
    size_t bufferSize() override;

private:
    bool keeps(ImageCapability flag) const { return m_capabilities.has(flag); }

    ImageCapabilitySet m_capabilities;
};

// A data frame hiding capabilities of its source, with a snapshot of its units.
class AdapterDataFrameCapabilityRestrict : public DataFrameView
{
public:
    AdapterDataFrameCapabilityRestrict(std::shared_ptr<DataFrameView> src, DataFrameCapabilitySet capabilities);

    // 4: its own units (read-only without WRITE); every other id is the source's.
    std::shared_ptr<Extension> extension(size_t id) override;
    DataFrameCapabilitySet capabilities() const override { return m_capabilities; }
    const Vector2u64& shape() const override { return m_src->shape(); }
    const std::string& columnName(size_t index) const override { return m_src->columnName(index); }
    size_t columnIndex(const std::string& name) const override { return m_src->columnIndex(name); }
    DataType columnDataType(size_t index) const override { return m_src->columnDataType(index); }
    void read(size_t column, size_t offset, size_t count, void* dst) const override;
    void write(size_t column, size_t offset, size_t count, const void* src) override;
    void addColumn(const std::string& name, DataType dtype) override;
    void addRows(size_t offset, size_t count) override;
    void removeColumn(size_t index) override;
    void removeRows(size_t offset, size_t count) override;

private:
    void require(DataFrameCapability flag, const char* message) const;

    std::shared_ptr<DataFrameView> m_src;
    DataFrameCapabilitySet m_capabilities;
    std::shared_ptr<ColumnUnitExtension> m_unitsRead;
};

// An image with a look-up table attached as its extension 6.
class LutImageAdapter : public TransitiveImageAdapter
{
public:
    LutImageAdapter(std::shared_ptr<ImageView> src, const LookUpTable& lut);
};

} // namespace datalace

#pragma once

#include <datalace/ImageView.h>
#include <datalace/view/ExtensionRegister.h>

#include <cstdint>
#include <vector>

namespace datalace
{

// The default image: samples packed in one owned buffer, first axis fastest.
class MemoryImageViewImpl : public ImageView
{
public:
    // Zero-filled; empty properties are derived from the type. Checks nothing.
    MemoryImageViewImpl(const VectorXu64& shape, DataType dataType, std::shared_ptr<ImageProperties> properties,
                        std::shared_ptr<MetadataNode> metadata);

    // 2 (parallel read and write) and 3 ("Memory Image", CPU_MEMORY).
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }
    ImageCapabilitySet capabilities() const override;
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return m_dataType; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
    void write(const VectorXu64& index, const void* src) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Keeps the bytes (cut or extended with zeros) and resets the properties to the type's.
    void reshape(const VectorXu64& shape, DataType dataType) override;
    const Indexer& indexer() override { return m_indexer; }
    void* buffer() override { return m_buffer.data(); }
    const void* bufferReadOnly() const override { return m_buffer.data(); }
    size_t bufferSize() override { return m_buffer.size(); }

private:
    void internalReshape(const VectorXu64& shape, DataType dataType, std::shared_ptr<const ImageProperties> properties);

    DataType m_dataType;
    size_t m_dataSize = 1;
    VectorXu64 m_shape;
    std::vector<uint8_t> m_buffer;
    std::shared_ptr<ImageProperties> m_properties;
    std::shared_ptr<MetadataNode> m_metadata;
    Indexer m_indexer;
    ExtensionRegister m_extensionRegister;
};

} // namespace datalace

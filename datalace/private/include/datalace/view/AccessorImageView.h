#pragma once

#include <datalace/ImageView.h>
#include <datalace/RandomAccess.h>

namespace datalace
{

// The bytes of a random access (from byte 0, packed in the given layout) seen as an image,
// without copying. Its capabilities follow the accessor's; it never reshapes.
class AccessorImageView : public ImageView
{
public:
    // InvalidArgument for an accessor without READ, WRITE or MEMORY_ACCESS; Error
    // "Unsupported memory layout" for UNKNOWN.
    AccessorImageView(std::shared_ptr<RandomAccess> src, MemoryLayout layout, const VectorXu64& shape,
                      DataType dataType, std::shared_ptr<ImageProperties> properties,
                      std::shared_ptr<const MetadataNode> metadata);

    // 3 only ("Accessor Image", UNKNOWN).
    std::shared_ptr<Extension> extension(size_t id) override;
    ImageCapabilitySet capabilities() const override { return m_capabilities; }
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return m_dataType; }
    std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
    std::shared_ptr<const MetadataNode> metadata() const override { return m_metadata; }
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
    void setProperties(std::shared_ptr<const ImageProperties> properties) override;
    // Shares the node with the caller.
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
    void write(const VectorXu64& index, const void* src) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // The layout of the accessor's bytes.
    const Indexer& indexer() override { return m_indexer; }
    void* buffer() override;
    const void* bufferReadOnly() const override;
    size_t bufferSize() override;

private:
    std::shared_ptr<RandomAccess> m_src;
    ImageCapabilitySet m_capabilities;
    VectorXu64 m_shape;
    Indexer m_indexer;
    DataType m_dataType;
    size_t m_dataSize;
    std::shared_ptr<ImageProperties> m_properties;
    std::shared_ptr<const MetadataNode> m_metadata;
    std::shared_ptr<ViewOriginExtension> m_viewOrigin;
};

} // namespace datalace

#pragma once

#include <datalace/view/ExtensionRegister.h>
#include <datalace/view/PackedImageView.h>

#include <cstdint>
#include <vector>

namespace datalace
{

// The default image: samples packed in one owned buffer, first axis fastest.
class MemoryImageViewImpl : public PackedImageView
{
public:
    // Zero-filled; empty properties are derived from the type. Checks nothing.
    MemoryImageViewImpl(const VectorXu64& shape, DataType dataType, std::shared_ptr<ImageProperties> properties,
                        std::shared_ptr<MetadataNode> metadata);

    // 2 (parallel read and write) and 3 ("Memory Image", CPU_MEMORY).
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }
    ImageCapabilitySet capabilities() const override;
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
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

    std::vector<uint8_t> m_buffer;
    ExtensionRegister m_extensionRegister;
};

} // namespace datalace

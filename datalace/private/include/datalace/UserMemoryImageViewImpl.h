#pragma once

#include <datalace/view/ExtensionRegister.h>
#include <datalace/view/PackedImageView.h>

#include <cstdint>

namespace datalace
{

// An image over a caller's buffer, neither copied nor owned: it must outlive the view.
class UserMemoryImageViewImpl : public PackedImageView
{
public:
    // InvalidArgument for a null buffer, incompatible properties or a buffer too small.
    UserMemoryImageViewImpl(const VectorXu64& shape, DataType dataType, void* buffer, size_t bufferSize,
                            std::shared_ptr<ImageProperties> properties);

    // 2 (parallel read and write) and 3 ("UserMemory Image", CPU_MEMORY).
    std::shared_ptr<Extension> extension(size_t id) override { return m_extensionRegister.extensionFromId(id); }
    ImageCapabilitySet capabilities() const override;
    void read(const VectorXu64& index, void* dst) override;
    void readRegion(const RegionXu64& region, void* dst) override;
    void write(const VectorXu64& index, const void* src) override;
    void writeRegion(const RegionXu64& region, const void* src) override;
    // Within the caller's buffer only; bytes, properties and metadata are kept.
    void reshape(const VectorXu64& shape, DataType dataType) override;
    const Indexer& indexer() override { return m_indexer; }
    void* buffer() override { return m_buffer; }
    const void* bufferReadOnly() const override { return m_buffer; }
    // The size given at construction.
    size_t bufferSize() override { return m_bufferSize; }

private:
    uint8_t* m_buffer;
    size_t m_bufferSize;
    ExtensionRegister m_extensionRegister;
};

} // namespace datalace

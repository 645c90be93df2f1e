#include <datalace/MemoryImageViewImpl.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/ParallelAccessExtension.h>
#include <datalace/view/BufferImageAccess.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <cstring>

namespace datalace
{

namespace
{

constexpr const char* kBadIndex = "Index is invalid or out of range";

} // namespace

MemoryImageViewImpl::MemoryImageViewImpl(const VectorXu64& shape, DataType dataType,
                                         std::shared_ptr<ImageProperties> properties,
                                         std::shared_ptr<MetadataNode> metadata)
    : PackedImageView(shape, dataType)
{
    internalReshape(shape, dataType, std::move(properties));
    setMetadata(std::move(metadata));
    m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                            std::make_shared<ParallelAccessExtensionImpl>(
                                ParallelAccessCapabilitySet(ParallelAccessCapability::PARALLEL_READ) |
                                ParallelAccessCapability::PARALLEL_WRITE));
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Memory Image", ViewDataOrigin::CPU_MEMORY));
}

void MemoryImageViewImpl::internalReshape(const VectorXu64& shape, DataType dataType,
                                          std::shared_ptr<const ImageProperties> properties)
{
    const size_t dataSize = dataType.byteCount();
    const size_t needed = checked::multiply(checked::product(shape), dataSize);
    m_buffer.resize(needed, 0);
    m_buffer.shrink_to_fit();
    m_shape = shape;
    m_dataType = dataType;
    m_dataSize = dataSize;
    m_properties = properties ? properties->clone() : ImageProperties::fromDataType(dataType);
}

ImageCapabilitySet MemoryImageViewImpl::capabilities() const
{
    return ImageCapabilitySet(15);
}

void MemoryImageViewImpl::read(const VectorXu64& index, void* dst)
{
    const size_t offset = elementOffset(m_indexer, index, kBadIndex);
    std::memcpy(dst, m_buffer.data() + offset, m_dataSize);
}

void MemoryImageViewImpl::write(const VectorXu64& index, const void* src)
{
    const size_t offset = elementOffset(m_indexer, index, kBadIndex);
    std::memcpy(m_buffer.data() + offset, src, m_dataSize);
}

void MemoryImageViewImpl::readRegion(const RegionXu64& region, void* dst)
{
    readBufferRegion(m_indexer, m_buffer.data(), region, dst);
}

void MemoryImageViewImpl::writeRegion(const RegionXu64& region, const void* src)
{
    writeBufferRegion(m_indexer, m_buffer.data(), region, src);
}

void MemoryImageViewImpl::reshape(const VectorXu64& shape, DataType dataType)
{
    // The indexer is built first: a shape whose size overflows changes nothing.
    Indexer indexer(shape, dataType);
    internalReshape(shape, dataType, nullptr);
    m_indexer = std::move(indexer);
}

} // namespace datalace

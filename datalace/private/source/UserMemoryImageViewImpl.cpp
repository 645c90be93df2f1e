#include <datalace/UserMemoryImageViewImpl.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/ParallelAccessExtension.h>
#include <datalace/view/BufferImageAccess.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <fmt/format.h>

#include <cstring>

namespace datalace
{

namespace
{

constexpr const char* kBadIndex = "index invalid or out of range";

} // namespace

UserMemoryImageViewImpl::UserMemoryImageViewImpl(const VectorXu64& shape, DataType dataType, void* buffer,
                                                 size_t bufferSize, std::shared_ptr<ImageProperties> properties)
    : PackedImageView(shape, dataType)
    , m_buffer(static_cast<uint8_t*>(buffer))
    , m_bufferSize(bufferSize)
{
    if (buffer == nullptr)
        throw InvalidArgument("Null buffer specified");
    if (properties && !properties->isCompatibleWith(shape, dataType))
        throw InvalidArgument("Given properties are incompatible");
    m_properties = properties ? properties->clone() : ImageProperties::fromDataType(dataType);
    const size_t required = checked::multiply(checked::product(shape), m_dataSize);
    if (bufferSize < required)
        throw InvalidArgument(fmt::format("Given buffer is too small. Given size and datatype require a buffer of size "
                                          "{0:d} and given buffer has size {1:d}",
                                          required, bufferSize));
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("UserMemory Image", ViewDataOrigin::CPU_MEMORY));
    m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                            std::make_shared<ParallelAccessExtensionImpl>(
                                ParallelAccessCapabilitySet(ParallelAccessCapability::PARALLEL_READ) |
                                ParallelAccessCapability::PARALLEL_WRITE));
}

ImageCapabilitySet UserMemoryImageViewImpl::capabilities() const
{
    return ImageCapabilitySet(15);
}

void UserMemoryImageViewImpl::read(const VectorXu64& index, void* dst)
{
    std::memcpy(dst, m_buffer + elementOffset(m_indexer, index, kBadIndex), m_dataSize);
}

void UserMemoryImageViewImpl::write(const VectorXu64& index, const void* src)
{
    std::memcpy(m_buffer + elementOffset(m_indexer, index, kBadIndex), src, m_dataSize);
}

void UserMemoryImageViewImpl::readRegion(const RegionXu64& region, void* dst)
{
    readBufferRegion(m_indexer, m_buffer, region, dst);
}

void UserMemoryImageViewImpl::writeRegion(const RegionXu64& region, const void* src)
{
    writeBufferRegion(m_indexer, m_buffer, region, src);
}

void UserMemoryImageViewImpl::reshape(const VectorXu64& shape, DataType dataType)
{
    Indexer indexer(shape, dataType);
    const size_t needed = checked::multiply(indexer.elementCount(), dataType.byteCount());
    if (m_bufferSize < needed)
        throw Error("The underlying buffer is not big enough to reshape that view");
    m_indexer = std::move(indexer);
    m_shape = shape;
    m_dataType = dataType;
    m_dataSize = dataType.byteCount();
}

} // namespace datalace

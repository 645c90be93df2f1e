#include <datalace/view/AccessorImageView.h>

#include <datalace/Exception.h>
#include <datalace/view/BufferImageAccess.h>
#include <datalace/view/ViewOriginExtensionNode.h>

namespace datalace
{

namespace
{

ImageCapabilitySet mappedCapabilities(const RandomAccess& src)
{
    ImageCapabilitySet caps;
    if (src.support(RandomAccessCapability::READ))
        caps.add(ImageCapability::READ);
    if (src.support(RandomAccessCapability::WRITE))
        caps.add(ImageCapability::WRITE);
    if (src.support(RandomAccessCapability::MEMORY_ACCESS))
        caps.add(ImageCapability::MEMORY_ACCESS);
    if (caps == ImageCapabilitySet())
        throw InvalidArgument("Input accessor can neither be read, written nor accessed in memory");
    return caps;
}

std::shared_ptr<RandomAccess> nonNull(std::shared_ptr<RandomAccess> src)
{
    if (!src)
        throw InvalidArgument("Input accessor cannot be null");
    return src;
}

} // namespace

AccessorImageView::AccessorImageView(std::shared_ptr<RandomAccess> src, MemoryLayout layout,
                                     const VectorXu64& shape, DataType dataType,
                                     std::shared_ptr<ImageProperties> properties,
                                     std::shared_ptr<const MetadataNode> metadata)
    : m_src(nonNull(std::move(src)))
    , m_capabilities(mappedCapabilities(*m_src))
    , m_shape(shape)
    , m_indexer(shape, dataType, layout)
    , m_dataType(dataType)
    , m_dataSize(dataType.byteCount())
    , m_properties(properties ? properties->clone() : ImageProperties::fromDataType(dataType))
    , m_metadata(metadata ? metadata->clone() : nullptr)
    , m_viewOrigin(std::make_shared<ViewOriginExtensionNode>("Accessor Image", ViewDataOrigin::UNKNOWN))
{
}

std::shared_ptr<Extension> AccessorImageView::extension(size_t id)
{
    if (id == ViewOriginExtension::EXTENSION_ID)
        return m_viewOrigin;
    return ImageView::extension(id);
}

void AccessorImageView::read(const VectorXu64& index, void* dst)
{
    if (!support(ImageCapability::READ))
        return ImageView::read(index, dst);
    m_src->read(elementOffset(m_indexer, index, "Index has invalid dimension"), m_dataSize, dst);
}

void AccessorImageView::write(const VectorXu64& index, const void* src)
{
    if (!support(ImageCapability::WRITE))
        return ImageView::write(index, src);
    m_src->write(elementOffset(m_indexer, index, "Index is invalid or out of range", true), m_dataSize, src);
}

void AccessorImageView::readRegion(const RegionXu64& region, void* dst)
{
    if (!support(ImageCapability::READ))
        return ImageView::readRegion(region, dst);
    readAccessRegion(m_indexer, m_src, region, dst);
}

void AccessorImageView::writeRegion(const RegionXu64& region, const void* src)
{
    if (!support(ImageCapability::WRITE))
        return ImageView::writeRegion(region, src);
    writeAccessRegion(m_indexer, m_src, region, src);
}

void AccessorImageView::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_properties = properties->clone();
}

void AccessorImageView::setMetadata(std::shared_ptr<MetadataNode> metadata)
{
    m_metadata = std::move(metadata);
}

void* AccessorImageView::buffer()
{
    if (!support(ImageCapability::MEMORY_ACCESS))
        return ImageView::buffer();
    return m_src->buffer();
}

const void* AccessorImageView::bufferReadOnly() const
{
    if (!support(ImageCapability::MEMORY_ACCESS))
        return ImageView::bufferReadOnly();
    return m_src->bufferReadOnly();
}

size_t AccessorImageView::bufferSize()
{
    if (!support(ImageCapability::MEMORY_ACCESS))
        throw NotImplemented("bufferSize");
    return m_src->bufferSize();
}

} // namespace datalace

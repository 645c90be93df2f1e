#include <datalace/UniformImageViewImpl.h>

#include <datalace/ParallelAccessExtension.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <cstring>

namespace datalace
{

UniformImageViewImpl::UniformImageViewImpl(const VectorXu64& shape, DataType dataType, const void* value,
                                           std::shared_ptr<const ImageProperties> properties,
                                           std::shared_ptr<const MetadataNode> metadata)
    : m_dataType(dataType)
    , m_shape(shape)
    , m_metadata(metadata ? metadata->clone() : nullptr)
    , m_properties(properties ? properties->clone() : ImageProperties::fromDataType(dataType))
    , m_value(dataType.byteCount(), 0)
{
    if (value != nullptr)
        std::memcpy(m_value.data(), value, m_value.size());
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Uniform image", ViewDataOrigin::GENERATED));
    m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                            std::make_shared<ParallelAccessExtensionImpl>(
                                ParallelAccessCapabilitySet(ParallelAccessCapability::THREAD_SAFE) |
                                ParallelAccessCapability::PARALLEL_READ));
}

ImageCapabilitySet UniformImageViewImpl::capabilities() const
{
    return ImageCapabilitySet(ImageCapability::READ) | ImageCapability::RESHAPE;
}

void UniformImageViewImpl::read(const VectorXu64&, void* dst)
{
    std::memcpy(dst, m_value.data(), m_value.size());
}

void UniformImageViewImpl::readRegion(const RegionXu64& region, void* dst)
{
    auto* out = static_cast<uint8_t*>(dst);
    const size_t count = region.elementCount();
    for (size_t i = 0; i < count; ++i, out += m_value.size())
        std::memcpy(out, m_value.data(), m_value.size());
}

void UniformImageViewImpl::reshape(const VectorXu64& shape, DataType dataType)
{
    m_shape = shape;
    m_dataType = dataType;
    m_value.assign(dataType.byteCount(), 0);
}

} // namespace datalace

#include <datalace/adapter/AdapterOrderDimension.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <cstring>

namespace datalace
{

AdapterOrderDimension::AdapterOrderDimension(std::shared_ptr<ImageView> image, const std::vector<size_t>& dimensionCfg,
                                             ImageType imageType)
    : TransitiveImageAdapter(std::move(image))
    , m_dimensionCfg(dimensionCfg)
{
    const VectorXu64& sourceShape = TransitiveImageAdapter::shape();
    std::vector<bool> seen(sourceShape.size(), false);
    if (m_dimensionCfg.size() != sourceShape.size())
        throw InvalidArgument("Axis order does not fit the image");
    for (size_t axis : m_dimensionCfg)
    {
        if (axis >= seen.size() || seen[axis])
            throw InvalidArgument("Axis order does not fit the image");
        seen[axis] = true;
    }
    m_shape = VectorXu64(sourceShape.size());
    for (size_t i = 0; i < m_dimensionCfg.size(); ++i)
        m_shape[i] = sourceShape[m_dimensionCfg[i]];
    auto sourceProperties = TransitiveImageAdapter::properties();
    ImageInfoProperty info = sourceProperties->imageInfo();
    info.setAxesInterpretation(imageType);
    m_propertyMap = ImageProperties::fromProperties(sourceProperties, info);
    extensions().add(ViewOriginExtension::EXTENSION_ID, std::make_shared<ViewOriginExtensionNode>("OrderDimension", src()));
    buildParallelAccessExtension();
}

ImageCapabilitySet AdapterOrderDimension::capabilities() const
{
    ImageCapabilitySet caps = TransitiveImageAdapter::capabilities();
    caps &= ImageCapabilitySet(ImageCapability::READ_WRITE);
    return caps;
}

RegionXu64 AdapterOrderDimension::sourceRegion(const RegionXu64& region) const
{
    if (region.dimensionCount() != m_shape.size() || !RegionXu64::createFullRegion(m_shape).contains(region))
        throw InvalidArgument("Region out of bound");
    VectorXu64 origin(m_shape.size());
    VectorXu64 size(m_shape.size());
    for (size_t i = 0; i < m_dimensionCfg.size(); ++i)
    {
        origin[m_dimensionCfg[i]] = region.origin()[i];
        size[m_dimensionCfg[i]] = region.size()[i];
    }
    return RegionXu64(origin, size);
}

void AdapterOrderDimension::rearrange(const RegionXu64& region, uint8_t* view, uint8_t* source, bool toView)
{
    const size_t n = region.elementCount();
    if (n == 0)
        return;
    const size_t element = dataType().byteCount();
    const size_t axes = m_shape.size();
    // Dense strides of the source-ordered buffer, in elements.
    std::vector<uint64_t> sourceStride(axes);
    uint64_t stride = 1;
    for (size_t axis = 0; axis < axes; ++axis)
    {
        sourceStride[axis] = stride;
        for (size_t i = 0; i < axes; ++i)
            if (m_dimensionCfg[i] == axis)
                stride *= region.size()[i];
    }
    std::vector<uint64_t> index(axes, 0);
    for (size_t e = 0; e < n; ++e)
    {
        uint64_t offset = 0;
        for (size_t i = 0; i < axes; ++i)
            offset += index[i] * sourceStride[m_dimensionCfg[i]];
        if (toView)
            std::memcpy(view + e * element, source + offset * element, element);
        else
            std::memcpy(source + offset * element, view + e * element, element);
        for (size_t i = 0; i < axes && ++index[i] == region.size()[i]; ++i)
            index[i] = 0;
    }
}

void AdapterOrderDimension::readRegion(const RegionXu64& region, void* dst)
{
    const RegionXu64 source = sourceRegion(region);
    std::vector<uint8_t> temporary(checked::multiply(region.elementCount(), dataType().byteCount()), 0);
    TransitiveImageAdapter::readRegion(source, temporary.data());
    rearrange(region, static_cast<uint8_t*>(dst), temporary.data(), true);
}

void AdapterOrderDimension::writeRegion(const RegionXu64& region, const void* src)
{
    const RegionXu64 source = sourceRegion(region);
    std::vector<uint8_t> temporary(checked::multiply(region.elementCount(), dataType().byteCount()), 0);
    rearrange(region, const_cast<uint8_t*>(static_cast<const uint8_t*>(src)), temporary.data(), false);
    TransitiveImageAdapter::writeRegion(source, temporary.data());
}

void AdapterOrderDimension::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_propertyMap = std::make_shared<ImageProperties>(*properties);
}

} // namespace datalace

#include <datalace/adapter/AdapterUnStack.h>

#include <datalace/Exception.h>
#include <datalace/property/ImageProperties.h>
#include <datalace/view/ViewOriginExtensionNode.h>

namespace datalace
{

AdapterUnStack::AdapterUnStack(std::shared_ptr<ImageView> sourceView, size_t idxDimensionToUnStack)
    : LazyFramesAdapter(std::move(sourceView))
    , m_idxDimension(idxDimensionToUnStack)
{
    if (!source()->support(ImageCapability::READ))
        throw InvalidArgument("Unstacked image must be readable");
    if (m_idxDimension >= source()->shape().size())
        throw InvalidArgument("ImageView cannot be unstacked. Given dimension out of range");
    // Unstacking the channel axis is a deinterlace: the frames keep what interlacing restores.
    const ImageType axes = source()->properties()->imageInfo().axesInterpretation();
    const bool channelAxis =
        axes.has(ImageDimension::CHANNEL) && axes.indexDimension(ImageDimension::CHANNEL) == m_idxDimension;
    prepareFrames(source()->shape()[m_idxDimension], channelAxis);
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Unstack", source()));
}

std::shared_ptr<ImageView> AdapterUnStack::makeFrame(size_t index)
{
    return std::make_shared<AdapterSlice>(source(), m_idxDimension, index);
}

AdapterSlice::AdapterSlice(std::shared_ptr<ImageView> source, size_t axis, uint64_t index)
    : RegionOnlyAdapter(std::move(source))
    , m_axis(axis)
    , m_index(index)
{
    const VectorXu64& full = TransitiveImageAdapter::shape();
    m_shape = VectorXu64(full.size() - 1);
    for (size_t i = 0, j = 0; i < full.size(); ++i)
        if (i != m_axis)
            m_shape[j++] = full[i];
    auto sourceProperties = TransitiveImageAdapter::properties();
    ImageInfoProperty info = sourceProperties->imageInfo();
    ImageType axes = info.axesInterpretation();
    if (axes != ImageTypeId::UNKNOWN && axes.dimensionCount() == full.size())
    {
        axes.remove(m_axis);
        info.setAxesInterpretation(axes);
    }
    m_properties = ImageProperties::fromProperties(sourceProperties, info);
    extensions().add(ViewOriginExtension::EXTENSION_ID, std::make_shared<ViewOriginExtensionNode>("Slice", src()));
    buildParallelAccessExtension();
}

RegionXu64 AdapterSlice::sourceRegion(const RegionXu64& region) const
{
    if (region.dimensionCount() != m_shape.size())
        throw InvalidArgument("Region out of bound");
    VectorXu64 origin(m_shape.size() + 1);
    VectorXu64 size(m_shape.size() + 1);
    for (size_t i = 0, j = 0; i < origin.size(); ++i)
    {
        if (i == m_axis)
        {
            origin[i] = m_index;
            size[i] = 1;
            continue;
        }
        origin[i] = region.origin()[j];
        size[i] = region.size()[j];
        ++j;
    }
    return RegionXu64(origin, size);
}

void AdapterSlice::readRegion(const RegionXu64& region, void* dst)
{
    TransitiveImageAdapter::readRegion(sourceRegion(region), dst);
}

void AdapterSlice::writeRegion(const RegionXu64& region, const void* src)
{
    TransitiveImageAdapter::writeRegion(sourceRegion(region), src);
}

} // namespace datalace

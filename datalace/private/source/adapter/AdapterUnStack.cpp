#include <datalace/adapter/AdapterUnStack.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/metadata/MetadataNodeHelper.h>
#include <datalace/property/ImageProperties.h>
#include <datalace/view/ViewOriginExtensionNode.h>

namespace datalace
{

AdapterUnStack::AdapterUnStack(std::shared_ptr<ImageView> sourceView, size_t idxDimensionToUnStack)
    : m_sourceView(std::move(sourceView))
    , m_idxDimension(idxDimensionToUnStack)
    , m_fullRegOrig(RegionXu64::createFullRegion(m_sourceView->shape()))
{
    if (!m_sourceView->support(ImageCapability::READ))
        throw InvalidArgument("Unstacked image must be readable");
    if (m_idxDimension >= m_sourceView->shape().size())
        throw InvalidArgument("ImageView cannot be unstacked. Given dimension out of range");
    m_stackImageView.resize(m_sourceView->shape()[m_idxDimension]);
    auto own = m_sourceView->metadata();
    m_metadata = own ? own->clone() : MetadataNodeFactory::create("root", nullptr);

    const ImageInfoProperty& info = m_sourceView->properties()->imageInfo();
    const ImageType axes = info.axesInterpretation();
    if (axes.has(ImageDimension::CHANNEL) && axes.indexDimension(ImageDimension::CHANNEL) == m_idxDimension)
    {
        MetadataNodeHelper::createPath(m_metadata, "deinterlace/ImageInterpretation",
                                       VariantDataValueFactory::create(static_cast<uint64_t>(info.interpretation())));
        MetadataNodeHelper::createPath(m_metadata, "deinterlace/hasAlpha",
                                       VariantDataValueFactory::create(static_cast<int32_t>(info.hasAlpha() ? 1 : 0)));
    }
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Unstack", m_sourceView));
}

std::shared_ptr<ImageView> AdapterUnStack::frame(size_t index)
{
    if (index >= m_stackImageView.size())
        throw Error("Index out of range");
    std::lock_guard<std::mutex> lock(m_mutexes[index % MUTEX_POOL_COUNT]);
    auto& slot = m_stackImageView[index];
    if (!slot)
        slot = std::make_shared<AdapterSlice>(m_sourceView, m_idxDimension, index);
    return slot;
}

AdapterSlice::AdapterSlice(std::shared_ptr<ImageView> source, size_t axis, uint64_t index)
    : TransitiveImageAdapter(std::move(source))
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

ImageCapabilitySet AdapterSlice::capabilities() const
{
    ImageCapabilitySet caps = TransitiveImageAdapter::capabilities();
    caps &= ImageCapabilitySet(ImageCapability::READ_WRITE);
    return caps;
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

void AdapterSlice::setProperties(std::shared_ptr<const ImageProperties>)
{
    throw NotImplemented("setProperties");
}

void AdapterSlice::setMetadata(std::shared_ptr<MetadataNode>)
{
    throw NotImplemented("setMetadata");
}

void AdapterSlice::reshape(const VectorXu64&, DataType)
{
    throw NotImplemented("reshape");
}

const Indexer& AdapterSlice::indexer()
{
    throw NotImplemented("indexer");
}

void* AdapterSlice::buffer()
{
    throw NotImplemented("buffer");
}

const void* AdapterSlice::bufferReadOnly() const
{
    throw NotImplemented("bufferReadOnly");
}

size_t AdapterSlice::bufferSize()
{
    return checked::multiply(RegionXu64::createFullRegion(m_shape).elementCount(), dataType().byteCount());
}

} // namespace datalace

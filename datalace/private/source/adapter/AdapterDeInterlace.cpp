#include <datalace/adapter/AdapterDeInterlace.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/metadata/MetadataNodeHelper.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <cstring>

namespace datalace
{

AdapterDeInterlace::AdapterDeInterlace(std::shared_ptr<ImageView> sourceView)
    : m_sourceView(std::move(sourceView))
{
    m_stackImageView.resize(m_sourceView->dataType().elementCount());
    auto own = m_sourceView->metadata();
    m_metadata = own ? own->clone() : MetadataNodeFactory::create("root", nullptr);
    const ImageInfoProperty& info = m_sourceView->properties()->imageInfo();
    MetadataNodeHelper::createPath(m_metadata, "deinterlace/ImageInterpretation",
                                   VariantDataValueFactory::create(static_cast<uint64_t>(info.interpretation())));
    MetadataNodeHelper::createPath(m_metadata, "deinterlace/hasAlpha",
                                   VariantDataValueFactory::create(static_cast<int32_t>(info.hasAlpha() ? 1 : 0)));
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Deinterlace", m_sourceView));
}

std::shared_ptr<ImageView> AdapterDeInterlace::frame(size_t index)
{
    if (index >= m_stackImageView.size())
        throw Error("Index out of range");
    std::lock_guard<std::mutex> lock(m_mutexes[index % MUTEX_POOL_COUNT]);
    auto& slot = m_stackImageView[index];
    if (!slot)
        slot = std::make_shared<AdapterChannel>(m_sourceView, index);
    return slot;
}

AdapterChannel::AdapterChannel(std::shared_ptr<ImageView> source, size_t channel)
    : TransitiveImageAdapter(std::move(source))
    , m_channel(channel)
{
    const DataType sourceType = TransitiveImageAdapter::dataType();
    if (channel >= sourceType.elementCount())
        throw InvalidArgument("Channel index out of range");
    m_type = DataType(sourceType.primitiveType(), 1, sourceType.bitDepth(), sourceType.interpretation());
    auto sourceProperties = TransitiveImageAdapter::properties();
    ImageInfoProperty info = sourceProperties->imageInfo();
    info.setInterpretation(ImageInterpretation::UNKNOWN);
    info.setAlpha(false);
    m_properties = ImageProperties::fromProperties(sourceProperties, info);
    extensions().add(ViewOriginExtension::EXTENSION_ID, std::make_shared<ViewOriginExtensionNode>("Channel", src()));
    buildParallelAccessExtension();
}

ImageCapabilitySet AdapterChannel::capabilities() const
{
    ImageCapabilitySet caps = TransitiveImageAdapter::capabilities();
    caps &= ImageCapabilitySet(ImageCapability::READ_WRITE);
    return caps;
}

void AdapterChannel::readRegion(const RegionXu64& region, void* dst)
{
    const size_t n = region.elementCount();
    const size_t s = m_type.byteCount();
    const size_t sampleBytes = TransitiveImageAdapter::dataType().byteCount();
    std::vector<uint8_t> samples(checked::multiply(n, sampleBytes));
    TransitiveImageAdapter::readRegion(region, samples.data());
    auto* out = static_cast<uint8_t*>(dst);
    for (size_t e = 0; e < n; ++e)
        std::memcpy(out + e * s, samples.data() + e * sampleBytes + m_channel * s, s);
}

void AdapterChannel::writeRegion(const RegionXu64& region, const void* src)
{
    // The other components of the region are read first, so that only this one changes.
    const size_t n = region.elementCount();
    const size_t s = m_type.byteCount();
    const size_t sampleBytes = TransitiveImageAdapter::dataType().byteCount();
    std::vector<uint8_t> samples(checked::multiply(n, sampleBytes));
    TransitiveImageAdapter::readRegion(region, samples.data());
    const auto* in = static_cast<const uint8_t*>(src);
    for (size_t e = 0; e < n; ++e)
        std::memcpy(samples.data() + e * sampleBytes + m_channel * s, in + e * s, s);
    TransitiveImageAdapter::writeRegion(region, samples.data());
}

void AdapterChannel::setProperties(std::shared_ptr<const ImageProperties>)
{
    throw NotImplemented("setProperties");
}

void AdapterChannel::setMetadata(std::shared_ptr<MetadataNode>)
{
    throw NotImplemented("setMetadata");
}

void AdapterChannel::reshape(const VectorXu64&, DataType)
{
    throw NotImplemented("reshape");
}

const Indexer& AdapterChannel::indexer()
{
    throw NotImplemented("indexer");
}

void* AdapterChannel::buffer()
{
    throw NotImplemented("buffer");
}

const void* AdapterChannel::bufferReadOnly() const
{
    throw NotImplemented("bufferReadOnly");
}

size_t AdapterChannel::bufferSize()
{
    return checked::multiply(RegionXu64::createFullRegion(shape()).elementCount(), m_type.byteCount());
}

} // namespace datalace

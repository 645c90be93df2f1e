#include <datalace/adapter/AdapterDeInterlace.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <cstring>
#include <vector>

namespace datalace
{

AdapterDeInterlace::AdapterDeInterlace(std::shared_ptr<ImageView> sourceView)
    : LazyFramesAdapter(std::move(sourceView))
{
    prepareFrames(source()->dataType().elementCount(), true);
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Deinterlace", source()));
}

std::shared_ptr<ImageView> AdapterDeInterlace::makeFrame(size_t index)
{
    return std::make_shared<AdapterChannel>(source(), index);
}

AdapterChannel::AdapterChannel(std::shared_ptr<ImageView> source, size_t channel)
    : RegionOnlyAdapter(std::move(source))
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

} // namespace datalace

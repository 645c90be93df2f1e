#include <datalace/adapter/AdapterInterlace.h>

#include <datalace/Exception.h>
#include <datalace/adapter/AdapterStack.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace datalace
{

namespace
{

constexpr size_t MAX_COMPONENTS = 255;

} // namespace

AdapterInterlace::AdapterInterlace(std::shared_ptr<MultiImageView> src, ImageInterpretation newInterpretation,
                                   bool hasAlpha)
    : m_src(std::move(src))
{
    if (!m_src || !m_src->support(MultiImageCapability::READ) || m_src->frameCount() == 0)
        throw InvalidArgument("Interlaced view must be readable and hold a frame");
    m_componentCount = m_src->frameCount();
    if (m_componentCount > MAX_COMPONENTS)
        throw InvalidArgument("Can't interlace more than 255 frames");
    auto frame0 = m_src->frame(0);
    m_shape = frame0->shape();
    const DataType frameType = frame0->dataType();
    m_type = DataType(frameType.primitiveType(), m_componentCount, frameType.bitDepth(), frameType.interpretation());

    auto frameProperties = frame0->properties();
    ImageInfoProperty info = frameProperties->imageInfo();
    info.setInterpretation(newInterpretation);
    info.setAlpha(hasAlpha);
    m_propertyMap = ImageProperties::fromProperties(frameProperties, info);
    m_metadata = buildFramesMetadata(m_src);

    m_capabilities = ImageCapabilitySet(ImageCapability::READ_WRITE);
    for (size_t i = 0; i < m_componentCount; ++i)
        m_capabilities &= m_src->frame(i)->capabilities();
    m_extensionRegister.add(ViewOriginExtension::EXTENSION_ID,
                            std::make_shared<ViewOriginExtensionNode>("Interlace", m_src));
    m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                            std::make_shared<ParallelAccessExtensionImpl>(determineParallelAccess(m_src)));
}

void AdapterInterlace::readRegion(const RegionXu64& region, void* dst)
{
    const size_t n = region.elementCount();
    const size_t sampleBytes = m_type.byteCount();
    auto* out = static_cast<uint8_t*>(dst);
    // Only the components fixed at construction have a slot in the caller's samples.
    const size_t frames = std::min(m_src->frameCount(), m_componentCount);
    for (size_t f = 0; f < frames; ++f)
    {
        auto frame = m_src->frame(f);
        const size_t s = frame->dataType().byteCount();
        if ((f + 1) * s > sampleBytes)
            throw Error("Frame type does not fit the interlaced samples");
        std::vector<uint8_t> scratch(n * s, 0);
        frame->readRegion(region, scratch.data());
        for (size_t e = 0; e < n; ++e)
            std::memcpy(out + e * sampleBytes + f * s, scratch.data() + e * s, s);
    }
}

void AdapterInterlace::writeRegion(const RegionXu64& region, const void* src)
{
    const size_t n = region.elementCount();
    const size_t sampleBytes = m_type.byteCount();
    const auto* in = static_cast<const uint8_t*>(src);
    const size_t frames = std::min(m_src->frameCount(), m_componentCount);
    for (size_t f = 0; f < frames; ++f)
    {
        auto frame = m_src->frame(f);
        const size_t s = frame->dataType().byteCount();
        if ((f + 1) * s > sampleBytes)
            throw Error("Frame type does not fit the interlaced samples");
        std::vector<uint8_t> scratch(n * s, 0);
        for (size_t e = 0; e < n; ++e)
            std::memcpy(scratch.data() + e * s, in + e * sampleBytes + f * s, s);
        frame->writeRegion(region, scratch.data());
    }
}

void AdapterInterlace::setProperties(std::shared_ptr<const ImageProperties> properties)
{
    if (!properties)
        throw InvalidArgument("Properties cannot be null.");
    m_propertyMap = std::make_shared<ImageProperties>(*properties);
}

void AdapterInterlace::setMetadata(std::shared_ptr<MetadataNode>)
{
    throw Error("Metadata can't be modified");
}

} // namespace datalace

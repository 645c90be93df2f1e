#include <datalace/adapter/AdapterBases.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/LutExtension.h>
#include <datalace/TilingInfoExtension.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/metadata/MetadataNodeHelper.h>
#include <datalace/property/ImageProperties.h>

#include <set>

namespace datalace
{

namespace
{

// Extensions that the source answers for an adapter without one of its own.
const std::set<size_t> TRANSITIVE_EXT_IDS = {LutExtension::EXTENSION_ID};

const ParallelAccessCapabilitySet kTileFlags(2 | 4);
const ParallelAccessCapabilitySet kReadFlags(2 | 8);
const ParallelAccessCapabilitySet kWriteFlags(4 | 16);

} // namespace

TransitiveImageAdapter::TransitiveImageAdapter(std::shared_ptr<ImageView> src)
    : m_src(std::move(src))
{
}

std::shared_ptr<Extension> TransitiveImageAdapter::extension(size_t id)
{
    if (m_extensions.has(id))
        return m_extensions.extensionFromId(id);
    if (TRANSITIVE_EXT_IDS.count(id) != 0)
        return m_src->extension(id);
    return View::extension(id);
}

void TransitiveImageAdapter::buildParallelAccessExtension()
{
    ParallelAccessCapabilitySet flags = ParallelAccessExtensionImpl::getCapabilitiesFromImage(m_src);
    if (!support(ImageCapability::READ))
        flags.remove(kReadFlags);
    if (!support(ImageCapability::WRITE))
        flags.remove(kWriteFlags);
    if (!m_extensions.has(TilingInfoExtension::EXTENSION_ID))
        flags.remove(kTileFlags);
    m_extensions.add(ParallelAccessExtension::EXTENSION_ID, std::make_shared<ParallelAccessExtensionImpl>(flags));
}

ImageCapabilitySet RegionOnlyAdapter::capabilities() const
{
    ImageCapabilitySet caps = TransitiveImageAdapter::capabilities();
    caps &= ImageCapabilitySet(ImageCapability::READ_WRITE);
    return caps;
}

void RegionOnlyAdapter::setProperties(std::shared_ptr<const ImageProperties>)
{
    throw NotImplemented("setProperties");
}

void RegionOnlyAdapter::setMetadata(std::shared_ptr<MetadataNode>)
{
    throw NotImplemented("setMetadata");
}

void RegionOnlyAdapter::reshape(const VectorXu64&, DataType)
{
    throw NotImplemented("reshape");
}

const Indexer& RegionOnlyAdapter::indexer()
{
    throw NotImplemented("indexer");
}

void* RegionOnlyAdapter::buffer()
{
    throw NotImplemented("buffer");
}

const void* RegionOnlyAdapter::bufferReadOnly() const
{
    throw NotImplemented("bufferReadOnly");
}

size_t RegionOnlyAdapter::bufferSize()
{
    return checked::multiply(RegionXu64::createFullRegion(shape()).elementCount(), dataType().byteCount());
}

bool AdapterImage::hasTileExtension()
{
    try
    {
        return extension(TilingInfoExtension::EXTENSION_ID) != nullptr;
    }
    catch (const Error&)
    {
        return false;
    }
}

ParallelAccessCapabilitySet AdapterImage::determineParallelAccess(std::shared_ptr<ImageView> viewSrc)
{
    ParallelAccessCapabilitySet flags = ParallelAccessExtensionImpl::getCapabilitiesFromImage(std::move(viewSrc));
    if (!support(ImageCapability::READ))
        flags.remove(kReadFlags);
    if (!support(ImageCapability::WRITE))
        flags.remove(kWriteFlags);
    if (!hasTileExtension())
        flags.remove(kTileFlags);
    return flags;
}

ParallelAccessCapabilitySet AdapterImage::determineParallelAccess(std::shared_ptr<MultiImageView> multiSrc)
{
    ParallelAccessCapabilitySet flags = ParallelAccessExtensionImpl::getCapabilitiesFromImage(multiSrc->frame(0));
    for (size_t i = 1; i < multiSrc->frameCount(); ++i)
        flags &= ParallelAccessExtensionImpl::getCapabilitiesFromImage(multiSrc->frame(i));
    if (!hasTileExtension())
        flags.remove(kTileFlags);
    return flags;
}

LazyFramesAdapter::LazyFramesAdapter(std::shared_ptr<ImageView> source)
    : m_source(std::move(source))
{
}

void LazyFramesAdapter::prepareFrames(size_t count, bool keepInterpretation)
{
    m_frames.resize(count);
    auto own = m_source->metadata();
    m_metadata = own ? own->clone() : MetadataNodeFactory::create("root", nullptr);
    if (!keepInterpretation)
        return;
    const ImageInfoProperty& info = m_source->properties()->imageInfo();
    MetadataNodeHelper::createPath(m_metadata, "deinterlace/ImageInterpretation",
                                   VariantDataValueFactory::create(static_cast<uint64_t>(info.interpretation())));
    MetadataNodeHelper::createPath(m_metadata, "deinterlace/hasAlpha",
                                   VariantDataValueFactory::create(static_cast<int32_t>(info.hasAlpha() ? 1 : 0)));
}

std::shared_ptr<ImageView> LazyFramesAdapter::frame(size_t index)
{
    if (index >= m_frames.size())
        throw Error("Index out of range");
    std::lock_guard<std::mutex> lock(m_mutexes[index % MUTEX_POOL_COUNT]);
    auto& slot = m_frames[index];
    if (!slot)
        slot = makeFrame(index);
    return slot;
}

} // namespace datalace

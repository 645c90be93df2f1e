#include <datalace/adapter/AdapterBases.h>

#include <datalace/Exception.h>
#include <datalace/LutExtension.h>
#include <datalace/TilingInfoExtension.h>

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

} // namespace datalace

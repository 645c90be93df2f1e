#include <datalace/MultiImageViewImpl.h>

#include <datalace/Exception.h>
#include <datalace/metadata/MetadataNode.h>

#include <mutex>
#include <shared_mutex>

namespace datalace
{

namespace
{

void requireFrame(const std::shared_ptr<ImageView>& frame)
{
    if (!frame)
        throw InvalidArgument("Frame cannot be null");
}

} // namespace

MultiImageViewImpl::MultiImageViewImpl()
    : m_viewOrigin(std::make_shared<ViewOriginExtensionNode>("MultiImage"))
{
}

std::shared_ptr<Extension> MultiImageViewImpl::extension(size_t id)
{
    if (id == ViewOriginExtension::EXTENSION_ID)
        return m_viewOrigin;
    return View::extension(id);
}

MultiImageCapabilitySet MultiImageViewImpl::capabilities() const
{
    return MultiImageCapabilitySet(MultiImageCapability::READ_WRITE);
}

size_t MultiImageViewImpl::frameCount() const
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    return m_frames.size();
}

std::shared_ptr<ImageView> MultiImageViewImpl::frame(size_t index)
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    if (index >= m_frames.size())
        throw Error("Index out of range");
    return m_frames[index];
}

std::shared_ptr<const MetadataNode> MultiImageViewImpl::metadata() const
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    return m_metadata;
}

void MultiImageViewImpl::addFrame(std::shared_ptr<ImageView> frame)
{
    requireFrame(frame);
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    m_viewOrigin->addViewParent(frame);
    m_frames.push_back(std::move(frame));
}

void MultiImageViewImpl::setFrame(size_t index, std::shared_ptr<ImageView> frame)
{
    requireFrame(frame);
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    if (index >= m_frames.size())
        throw Error("Index out of range");
    m_viewOrigin->removeParent(index);
    m_viewOrigin->addViewParent(frame);
    m_frames[index] = std::move(frame);
}

void MultiImageViewImpl::removeFrame(size_t index)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    if (index >= m_frames.size())
        throw Error("Index out of range");
    m_viewOrigin->removeParent(index);
    m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(index));
}

void MultiImageViewImpl::setMetadata(std::shared_ptr<MetadataNode> metadata)
{
    std::shared_ptr<MetadataNode> copy = metadata ? metadata->clone() : nullptr;
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    m_metadata = std::move(copy);
}

} // namespace datalace

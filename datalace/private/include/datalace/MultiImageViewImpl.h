#pragma once

#include <datalace/MultiImageView.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <boost/thread/shared_mutex.hpp>

#include <memory>
#include <vector>

namespace datalace
{

// The library's own multi-image: a growable list of frames shared with their other holders,
// guarded by one reader-writer lock. Frames need not agree in shape or type.
class MultiImageViewImpl : public MultiImageView
{
public:
    MultiImageViewImpl();

    // Extension 3 is the origin node whose parents are the frames; nothing else is answered.
    std::shared_ptr<Extension> extension(size_t id) override;
    MultiImageCapabilitySet capabilities() const override;
    size_t frameCount() const override;
    // Error "Index out of range" past the last frame.
    std::shared_ptr<ImageView> frame(size_t index) override;
    std::shared_ptr<const MetadataNode> metadata() const override;
    // An empty frame is refused with InvalidArgument "Frame cannot be null".
    void addFrame(std::shared_ptr<ImageView> frame) override;
    void setFrame(size_t index, std::shared_ptr<ImageView> frame) override;
    void removeFrame(size_t index) override;
    // Keeps a deep copy; an empty pointer clears the metadata.
    void setMetadata(std::shared_ptr<MetadataNode> metadata) override;

private:
    std::vector<std::shared_ptr<ImageView>> m_frames;
    std::shared_ptr<MetadataNode> m_metadata;
    mutable boost::shared_mutex m_mutex;
    std::shared_ptr<ViewOriginExtensionNode> m_viewOrigin;
};

} // namespace datalace

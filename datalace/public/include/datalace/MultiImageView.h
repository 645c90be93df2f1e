#pragma once

#include <datalace/ImageView.h>

#include <memory>
#include <string>

namespace datalace
{

// An ordered sequence of image views (frames).
class MultiImageView : public View
{
public:
    virtual MultiImageCapabilitySet capabilities() const = 0;
    virtual size_t frameCount() const;
    virtual std::shared_ptr<ImageView> frame(size_t index);
    virtual std::shared_ptr<const MetadataNode> metadata() const;
    virtual void addFrame(std::shared_ptr<ImageView> frame);
    virtual void setFrame(size_t index, std::shared_ptr<ImageView> frame);
    virtual void removeFrame(size_t index);
    virtual void setMetadata(std::shared_ptr<MetadataNode> metadata);

    bool support(MultiImageCapabilitySet caps) const { return capabilities().has(caps); }
    // "(READ|WRITE): frameCount=3".
    std::string toString() const;
};

// An image offered at several levels of detail.
class LodImageView : public View
{
public:
    virtual const Vector<int64_t, 2>& range() const = 0;
    virtual std::shared_ptr<ImageView> level(size_t index) = 0;

    // "range=(2, 5)".
    std::string toString() const;
};

} // namespace datalace

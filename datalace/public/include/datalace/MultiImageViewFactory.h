#pragma once

#include <datalace/ImageType.h>
#include <datalace/ImageView.h>
#include <datalace/MultiImageView.h>

#include <initializer_list>
#include <memory>

namespace datalace
{

// Where new multi-image views come from.
class MultiImageViewFactory
{
public:
    MultiImageViewFactory() = delete;
    MultiImageViewFactory(const MultiImageViewFactory&) = delete;
    MultiImageViewFactory& operator=(const MultiImageViewFactory&) = delete;

    // An empty in-memory sequence that accepts frames.
    static std::shared_ptr<MultiImageView> create();
    // The given frames, shared; InvalidArgument "Properties are not valid in frame {0}" when a
    // frame's properties do not fit its shape and type.
    static std::shared_ptr<MultiImageView> create(std::initializer_list<std::shared_ptr<ImageView>> init);
    static std::shared_ptr<MultiImageView> createFromList(std::shared_ptr<ImageView>* listImages, size_t count);
    // Frame i is the slice i of the image along the axis, that axis removed (lazy).
    static std::shared_ptr<MultiImageView> unstack(std::shared_ptr<ImageView> imageView, size_t idxDimensionUnstack);
    static std::shared_ptr<MultiImageView> unstack(std::shared_ptr<ImageView> imageView, ImageDimension dimension);
    // Frame c is component c of the image's vector samples, as a scalar image (lazy).
    static std::shared_ptr<MultiImageView> deinterlace(std::shared_ptr<ImageView> imageView);
};

// Views of an image restricted to some operations, and views seen as images.
class ImageViewProvider
{
public:
    ImageViewProvider() = delete;

    // The image itself when it is read-only already; Error without READ.
    static std::shared_ptr<ImageView> toReadOnly(std::shared_ptr<ImageView> image);
    // The image itself when it is write-only already; Error without WRITE.
    static std::shared_ptr<ImageView> toWriteOnly(std::shared_ptr<ImageView> image);
    static bool isImage(std::shared_ptr<View> view) { return toImage(std::move(view)) != nullptr; }
    static std::shared_ptr<ImageView> toImage(std::shared_ptr<View> view)
    {
        return std::dynamic_pointer_cast<ImageView>(std::move(view));
    }
};

class MultiImageViewProvider
{
public:
    MultiImageViewProvider() = delete;

    static std::shared_ptr<MultiImageView> toMultiImage(std::shared_ptr<View> view)
    {
        return std::dynamic_pointer_cast<MultiImageView>(std::move(view));
    }
};

} // namespace datalace

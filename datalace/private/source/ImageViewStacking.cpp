// Stacking, interlacing and axis reinterpretation of the image view factory.

#include <datalace/ImageViewFactory.h>

#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>
#include <datalace/adapter/AdapterInterlace.h>
#include <datalace/adapter/AdapterOrderDimension.h>
#include <datalace/adapter/AdapterStack.h>
#include <datalace/property/ImageProperties.h>

namespace datalace
{

namespace
{

struct FrameReference
{
    explicit FrameReference(ImageView& frame0)
        : type(frame0.dataType())
        , shape(frame0.shape())
    {
    }
    bool isUniform(ImageView& frame) { return frame.dataType() == type && frame.shape() == shape; }

    DataType type;
    VectorXu64 shape;
};

ImageType axesOf(ImageView& frame)
{
    return frame.properties()->imageInfo().axesInterpretation();
}

void requireView(const std::shared_ptr<MultiImageView>& view)
{
    if (!view)
        throw InvalidArgument("Input view cannot be null");
}

bool isEmptyStack(MultiImageView& view)
{
    if (view.frameCount() != 0)
        return false;
    DATALACE_LOG_INFO("MultiImageView cannot be stacked since its frame count is 0");
    return true;
}

std::shared_ptr<ImageView> stackLast(std::shared_ptr<MultiImageView> view, size_t threadCount)
{
    requireView(view);
    if (isEmptyStack(*view))
        return nullptr;
    auto frame0 = view->frame(0);
    FrameReference reference(*frame0);
    for (size_t i = 1; i < view->frameCount(); ++i)
        if (!reference.isUniform(*view->frame(i)))
            throw InvalidArgument("Can't stack frames whose shape and type are not identical");
    if (axesOf(*frame0) != ImageTypeId::UNKNOWN)
        DATALACE_LOG_WARN("Try to stack frames whose ImageType is known without specifying the new dimension type - "
                          "output ImageType will be set to UNKNOWN");
    return std::make_shared<AdapterStack>(std::move(view), reference.shape.size(), threadCount);
}

} // namespace

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> view)
{
    return stackLast(std::move(view), 0);
}

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> view, ImageDimension newDimension)
{
    return stack(std::move(view), newDimension, 0);
}

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> view, ImageDimension newDimension,
                                                   size_t threadCount)
{
    requireView(view);
    if (isEmptyStack(*view))
        return nullptr;
    auto frame0 = view->frame(0);
    FrameReference reference(*frame0);
    ImageType imgType = axesOf(*frame0);
    if (imgType == ImageTypeId::UNKNOWN)
    {
        DATALACE_LOG_WARN("Try to stack frames whose ImageType is unknown - Given new dimension is ignored");
        return stackLast(std::move(view), threadCount);
    }
    if (imgType.has(newDimension))
        throw InvalidArgument("new given dimension already exists in source frames");
    for (size_t i = 1; i < view->frameCount(); ++i)
    {
        auto frame = view->frame(i);
        if (!reference.isUniform(*frame))
            throw InvalidArgument("Can't stack frames whose shape and type are not identical");
        if (axesOf(*frame) != imgType)
            throw InvalidArgument("all given frames don't have the same interpretation of axes");
    }
    imgType.add(newDimension);
    const size_t position = imgType.indexDimension(newDimension);
    const size_t frameCount = view->frameCount();
    auto adapter = std::make_shared<AdapterStack>(std::move(view), position, threadCount);
    auto newProperties = adapter->properties()->clone();
    newProperties->imageInfo().setAxesInterpretation(imgType);
    if (newDimension == ImageDimension::CHANNEL && frameCount > 1)
        newProperties->imageInfo().setInterpretation(ImageInterpretation::UNKNOWN);
    auto metadata = adapter->metadata();
    return fromImageView(adapter, newProperties, metadata);
}

std::shared_ptr<ImageView> ImageViewFactory::interlace(std::shared_ptr<MultiImageView> multiView)
{
    return interlace(std::move(multiView), ImageInterpretation::UNKNOWN, false);
}

std::shared_ptr<ImageView> ImageViewFactory::interlace(std::shared_ptr<MultiImageView> multiView,
                                                       ImageInterpretation newInterpretation, bool hasAlpha)
{
    requireView(multiView);
    if (multiView->frameCount() == 0)
    {
        DATALACE_LOG_INFO("interlace: MultiImageView cannot be interlaced since its frame count is 0");
        return nullptr;
    }
    auto frame0 = multiView->frame(0);
    if (multiView->frameCount() == 1)
    {
        DATALACE_LOG_WARN("Trying to interlace with only one frame, nothing to do, returning the only frame");
        return frame0;
    }
    FrameReference reference(*frame0);
    auto propRef = frame0->properties();
    if (propRef->imageInfo().axesInterpretation().has(ImageDimension::CHANNEL))
        throw InvalidArgument("Can't interlace because first frame contains a CHANNEL dimension");
    for (size_t i = 0; i < multiView->frameCount(); ++i)
    {
        auto frame = multiView->frame(i);
        if (!reference.isUniform(*frame))
            throw InvalidArgument("Can't interlace frames whose shape and type are not identical");
        if (!frame->dataType().isScalar())
            throw InvalidArgument("Can't interlace frames whose type is not scalar");
        auto props = frame->properties();
        if (!(props->calibration() == propRef->calibration()))
            DATALACE_LOG_WARN("interlace: MultiImageView contains ImageViews with incompatible calibration properties");
        if (props->imageInfo().axesInterpretation() != propRef->imageInfo().axesInterpretation())
            DATALACE_LOG_WARN("interlace: MultiImageView contains ImageViews with incompatible axis representation");
        if (!(props->imageInfo().valueRange() == propRef->imageInfo().valueRange()))
            DATALACE_LOG_WARN("interlace: MultiImageView contains ImageViews with incompatible value range");
    }
    return std::make_shared<AdapterInterlace>(std::move(multiView), newInterpretation, hasAlpha);
}

std::shared_ptr<ImageView> ImageViewFactory::reinterpret(std::shared_ptr<ImageView> image, ImageType newImageType)
{
    if (!image)
        throw InvalidArgument("Input image cannot be null");
    auto properties = image->properties();
    if (!properties->isCompatibleWith(image->shape(), image->dataType()))
        throw InvalidArgument("Properties are not valid");
    ImageInfoProperty info = properties->imageInfo();
    if (info.axesInterpretation() == newImageType)
        return image;
    if (newImageType.dimensionCount() != image->shape().size() && newImageType != ImageTypeId::UNKNOWN)
        throw Error("impossible reinterpretation - ImageType not compatible with ImageView");
    info.setAxesInterpretation(newImageType);
    auto newProperties = ImageProperties::fromProperties(properties, info);
    auto metadata = image->metadata();
    return fromImageView(std::move(image), newProperties, metadata);
}

namespace
{

std::shared_ptr<ImageView> _reinterpretOrder(std::shared_ptr<ImageView> image, const ImageDimension* first, size_t count)
{
    if (!image)
        throw InvalidArgument("Input image cannot be null");
    if (!image->properties()->isCompatibleWith(image->shape(), image->dataType()))
        throw InvalidArgument("Properties are not valid");
    const ImageType newImageType(first, count);
    const size_t dimensions = image->shape().size();
    if (newImageType.dimensionCount() != dimensions || count > dimensions)
        throw Error("reinterprete not possible - dimensions list not compatible with ImageView");
    std::vector<size_t> configuration;
    for (size_t k = 0; k < newImageType.dimensionCount(); ++k)
    {
        const ImageDimension d = newImageType.dimension(k);
        size_t position = 0;
        for (size_t i = 0; i < count; ++i)
            if (first[i] == d)
                position = i;
        configuration.push_back(position);
    }
    return std::make_shared<AdapterOrderDimension>(std::move(image), configuration, newImageType);
}

} // namespace

std::shared_ptr<ImageView> ImageViewFactory::reinterpretAxes(std::shared_ptr<ImageView> image,
                                                             const ImageDimension* dimensionsList, size_t count)
{
    return _reinterpretOrder(std::move(image), dimensionsList, count);
}

std::shared_ptr<ImageView> ImageViewFactory::reinterpretAxes(std::shared_ptr<ImageView> image,
                                                             std::initializer_list<ImageDimension> dimensionsList)
{
    return _reinterpretOrder(std::move(image), dimensionsList.begin(), dimensionsList.size());
}

} // namespace datalace

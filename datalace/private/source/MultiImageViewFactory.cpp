#include <datalace/MultiImageViewFactory.h>

#include <datalace/Exception.h>
#include <datalace/MultiImageViewImpl.h>
#include <datalace/adapter/AdapterDeInterlace.h>
#include <datalace/adapter/AdapterUnStack.h>
#include <datalace/adapter/ForwardingAdapters.h>
#include <datalace/property/ImageProperties.h>

#include <fmt/format.h>

namespace datalace
{

namespace
{

void checkSourceProperties(ImageView& image)
{
    if (!image.properties()->isCompatibleWith(image.shape(), image.dataType()))
        throw InvalidArgument("Properties are not valid");
}

} // namespace

std::shared_ptr<MultiImageView> MultiImageViewFactory::create()
{
    return std::make_shared<MultiImageViewImpl>();
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::createFromList(std::shared_ptr<ImageView>* listImages,
                                                                      size_t count)
{
    auto view = create();
    for (size_t idx = 0; idx < count; ++idx)
    {
        const std::shared_ptr<ImageView>& frame = listImages[idx];
        if (!frame)
            throw InvalidArgument(fmt::format("Frame {0:d} is null", idx));
        if (!frame->properties()->isCompatibleWith(frame->shape(), frame->dataType()))
            throw InvalidArgument(fmt::format("Properties are not valid in frame {0:d}", idx));
        view->addFrame(frame);
    }
    return view;
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::create(std::initializer_list<std::shared_ptr<ImageView>> init)
{
    std::vector<std::shared_ptr<ImageView>> frames(init);
    return createFromList(frames.data(), frames.size());
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::unstack(std::shared_ptr<ImageView> imageView,
                                                               size_t idxDimensionUnstack)
{
    if (!imageView)
        throw InvalidArgument("Input image cannot be null");
    const size_t dimensions = imageView->shape().size();
    if (dimensions < 3)
        throw InvalidArgument("ImageView cannot be unstacked. Its dimension is less than 3");
    if (idxDimensionUnstack >= dimensions)
        throw InvalidArgument("ImageView cannot be unstacked. Given dimension out of range");
    checkSourceProperties(*imageView);
    return std::make_shared<AdapterUnStack>(std::move(imageView), idxDimensionUnstack);
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::unstack(std::shared_ptr<ImageView> imageView,
                                                               ImageDimension dimension)
{
    if (!imageView)
        throw InvalidArgument("Input image cannot be null");
    const ImageType axes = ImageInfoProperty(imageView->properties()->imageInfo()).axesInterpretation();
    if (!axes.has(dimension))
        throw InvalidArgument("ImageView cannot be unstacked. Given dimension is not present in input image");
    return unstack(std::move(imageView), axes.indexDimension(dimension));
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::deinterlace(std::shared_ptr<ImageView> imageView)
{
    if (!imageView)
        throw InvalidArgument("Input image cannot be null");
    const DataType typeOrig = imageView->dataType();
    checkSourceProperties(*imageView);
    if (typeOrig.elementCount() == 1)
        throw InvalidArgument("ImageView cannot be deinterlaced. Needs more than 1 channel");
    return std::make_shared<AdapterDeInterlace>(std::move(imageView));
}

std::shared_ptr<ImageView> ImageViewProvider::toReadOnly(std::shared_ptr<ImageView> image)
{
    if (!image->support(ImageCapability::READ))
        throw Error("ImageView does not have read capacity");
    if (image->capabilities() == ImageCapabilitySet(ImageCapability::READ))
        return image;
    return std::make_shared<AdapterImageCapabilityRestrict>(std::move(image),
                                                            ImageCapabilitySet(ImageCapability::READ));
}

std::shared_ptr<ImageView> ImageViewProvider::toWriteOnly(std::shared_ptr<ImageView> image)
{
    if (!image->support(ImageCapability::WRITE))
        throw Error("ImageView does not have write capacity");
    if (image->capabilities() == ImageCapabilitySet(ImageCapability::WRITE))
        return image;
    return std::make_shared<AdapterImageCapabilityRestrict>(std::move(image),
                                                            ImageCapabilitySet(ImageCapability::WRITE));
}

} // namespace datalace

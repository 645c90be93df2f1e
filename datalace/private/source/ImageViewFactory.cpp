#include <datalace/ImageViewFactory.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/MemoryImageViewImpl.h>
#include <datalace/RegionCopier.h>
#include <datalace/UniformImageViewImpl.h>
#include <datalace/UserMemoryImageViewImpl.h>

#include <vector>

namespace datalace
{

namespace
{

void checkGivenProperties(const std::shared_ptr<ImageProperties>& properties, const VectorXu64& shape,
                          DataType type, const char* message)
{
    if (properties && !properties->isCompatibleWith(shape, type))
        throw InvalidArgument(message);
}

constexpr const char* kIncompatible = "Properties are not compatible with given shape and type";

} // namespace

std::shared_ptr<ImageView> ImageViewFactory::allocate(const VectorXu64& shape, DataType type,
                                                      std::shared_ptr<ImageProperties> properties,
                                                      std::shared_ptr<MetadataNode> metadata)
{
    checkGivenProperties(properties, shape, type, kIncompatible);
    return std::make_shared<MemoryImageViewImpl>(shape, type, std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::allocate(const VectorXu64& shape, DataType type)
{
    return allocate(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                        size_t bufferSize, std::shared_ptr<ImageProperties> properties,
                                                        std::shared_ptr<MetadataNode> metadata)
{
    checkGivenProperties(properties, shape, type, kIncompatible);
    auto view = std::make_shared<UserMemoryImageViewImpl>(shape, type, buffer, bufferSize, std::move(properties));
    view->setMetadata(std::move(metadata));
    return view;
}

std::shared_ptr<ImageView> ImageViewFactory::fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                        size_t bufferSize)
{
    return fromBuffer(shape, type, buffer, bufferSize, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::uniform(const VectorXu64& shape, DataType type, void* value,
                                                     std::shared_ptr<ImageProperties> properties,
                                                     std::shared_ptr<const MetadataNode> metadata)
{
    checkGivenProperties(properties, shape, type, "Properties are not valid");
    return std::make_shared<UniformImageViewImpl>(shape, type, value, std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::uniform(const VectorXu64& shape, DataType type, void* value)
{
    return uniform(shape, type, value, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::copyInMemory(std::shared_ptr<ImageView> image)
{
    if (!image)
        throw InvalidArgument("Input image cannot be null");
    if (!image->support(ImageCapability::READ))
        throw Error("Input image does not support reading");
    if (!image->properties()->isCompatibleWith(image->shape(), image->dataType()))
        throw InvalidArgument("Properties are not valid");
    if (image->support(ImageCapability::MEMORY_ACCESS))
        return image;
    auto memory = std::make_shared<MemoryImageViewImpl>(image->shape(), image->dataType(), nullptr, nullptr);
    ViewTools::copy(image, memory);
    return memory;
}

// ---- Whole-image copy -----------------------------------------------------------------------

namespace
{

void defaultImageCopy(ImageView& src, ImageView& dest)
{
    const RegionXu64 full = RegionXu64::createFullRegion(src.shape());
    std::vector<uint8_t> samples(checked::multiply(full.elementCount(), src.dataType().byteCount()));
    src.readRegion(full, samples.data());
    dest.writeRegion(full, samples.data());
}

} // namespace

void ViewTools::copy(std::shared_ptr<ImageView> src, std::shared_ptr<ImageView> dest)
{
    const VectorXu64 shape = src->shape();
    if (!src->support(ImageCapability::READ))
        throw InvalidArgument("The source ImageView does not have the READ capability");
    const bool needsReshape = shape != dest->shape() || src->dataType() != dest->dataType();
    if (!dest->support(ImageCapability::WRITE))
        throw InvalidArgument("The destination ImageView does not have the WRITE capability");
    if (needsReshape && !dest->support(ImageCapability::RESHAPE))
        throw InvalidArgument("The destination ImageView does not have the RESHAPE capability");
    if (needsReshape)
        dest->reshape(shape, src->dataType());
    dest->setProperties(src->properties()->clone());
    auto metadata = src->metadata();
    dest->setMetadata(metadata ? metadata->deepClone() : nullptr);

    const bool srcMemory = src->support(ImageCapability::MEMORY_ACCESS);
    const bool destMemory = dest->support(ImageCapability::MEMORY_ACCESS);
    const RegionXu64 full = RegionXu64::createFullRegion(shape);
    if (srcMemory && destMemory)
    {
        RegionCopier(src->indexer(), dest->indexer(), VectorXu64::createUniform(shape.size(), 0),
                     VectorXu64::createUniform(shape.size(), 0), shape)
            .copy(static_cast<const uint8_t*>(src->bufferReadOnly()), static_cast<uint8_t*>(dest->buffer()));
    }
    else if (srcMemory && src->indexer() == Indexer(dest->shape(), dest->dataType()))
        dest->writeRegion(full, src->bufferReadOnly());
    else if (destMemory && dest->indexer() == Indexer(shape, src->dataType()))
        src->readRegion(full, dest->buffer());
    else
        defaultImageCopy(*src, *dest);
}

} // namespace datalace

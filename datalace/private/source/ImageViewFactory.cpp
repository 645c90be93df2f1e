#include <datalace/ImageViewFactory.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/FileImageViewImpl.h>
#include <datalace/MemoryImageViewImpl.h>
#include <datalace/UniformImageViewImpl.h>
#include <datalace/UserMemoryImageViewImpl.h>
#include <datalace/adapter/ForwardingAdapters.h>
#include <datalace/view/AccessorImageView.h>

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

namespace fs = boost::filesystem;

void requireDirectory(const std::string& dirPath)
{
    if (!fs::is_directory(fs::status(dirPath)))
        throw InvalidArgument("Given directory path does not exist");
}

// A new file under a random name, created exclusively (never an existing file or a symbolic
// link planted under that name) and readable by its owner only.
std::string createScratchFile(const std::string& dirPath)
{
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const std::string path = (fs::path(dirPath) / fs::unique_path("%%%%-%%%%-%%%%-%%%%")).string();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw Error("impossible to create a scratch file in \"" + dirPath + "\": " + std::strerror(errno));
    }
    throw Error("impossible to create a scratch file in \"" + dirPath + "\"");
}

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

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const std::string& dirPath, const VectorXu64& shape,
                                                          DataType type, std::shared_ptr<ImageProperties> properties,
                                                          std::shared_ptr<MetadataNode> metadata)
{
    requireDirectory(dirPath);
    checkGivenProperties(properties, shape, type, kIncompatible);
    const std::string path = createScratchFile(dirPath);
    try
    {
        return std::make_shared<FileImageViewImpl>(path, shape, type, std::move(properties), std::move(metadata));
    }
    catch (...)
    {
        boost::system::error_code error;
        fs::remove(path, error);
        throw;
    }
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const std::string& dirPath, const VectorXu64& shape,
                                                          DataType type)
{
    return createOnDisk(dirPath, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const VectorXu64& shape, DataType type,
                                                          std::shared_ptr<ImageProperties> properties,
                                                          std::shared_ptr<MetadataNode> metadata)
{
    return createOnDisk(fs::temp_directory_path().string(), shape, type, std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const VectorXu64& shape, DataType type)
{
    return createOnDisk(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::copyOnDisk(std::shared_ptr<ImageView> image, const std::string& dirPath)
{
    if (!image)
        throw InvalidArgument("Input image cannot be null");
    requireDirectory(dirPath);
    if (!image->properties()->isCompatibleWith(image->shape(), image->dataType()))
        throw InvalidArgument("Properties are not valid");
    auto metadata = image->metadata();
    auto disk = createOnDisk(dirPath, image->shape(), image->dataType(), image->properties()->clone(),
                             metadata ? metadata->clone() : nullptr);
    ViewTools::copy(image, disk);
    return disk;
}

std::shared_ptr<ImageView> ImageViewFactory::copyOnDisk(std::shared_ptr<ImageView> image)
{
    if (!image)
        throw InvalidArgument("Input image cannot be null");
    return copyOnDisk(std::move(image), fs::temp_directory_path().string());
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> accessor,
                                                              MemoryLayout layout, const VectorXu64& shape,
                                                              DataType type,
                                                              std::shared_ptr<ImageProperties> properties,
                                                              std::shared_ptr<const MetadataNode> metadata)
{
    if (!accessor)
        throw InvalidArgument("Input accessor cannot be null");
    const uint64_t needed = checked::multiply(checked::product(shape), type.byteCount());
    if (accessor->size() < needed)
        throw InvalidArgument("accessor is too small for required ImageView");
    checkGivenProperties(properties, shape, type, kIncompatible);
    return std::make_shared<AccessorImageView>(std::move(accessor), layout, shape, type, std::move(properties),
                                               std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> accessor,
                                                              MemoryLayout layout, const VectorXu64& shape,
                                                              DataType type)
{
    return fromRandomAccess(std::move(accessor), layout, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> accessor,
                                                              const VectorXu64& shape, DataType type,
                                                              std::shared_ptr<ImageProperties> properties,
                                                              std::shared_ptr<const MetadataNode> metadata)
{
    return fromRandomAccess(std::move(accessor), MemoryLayout::FORTRAN, shape, type, std::move(properties),
                            std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> accessor,
                                                              const VectorXu64& shape, DataType type)
{
    return fromRandomAccess(std::move(accessor), MemoryLayout::FORTRAN, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromImageView(std::shared_ptr<ImageView> view,
                                                           std::shared_ptr<const ImageProperties> properties,
                                                           std::shared_ptr<const MetadataNode> metadata)
{
    if (!view)
        throw InvalidArgument("Input view cannot be null");
    if (properties && !properties->isCompatibleWith(view->shape(), view->dataType()))
        throw InvalidArgument("Properties are not valid");
    return std::make_shared<AdapterImageProxy>(std::move(view), std::move(properties), std::move(metadata));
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

} // namespace datalace

#include <datalace/FileImageViewImpl.h>

#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/view/BufferImageAccess.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include <boost/filesystem/operations.hpp>

#include <vector>

namespace datalace
{

namespace
{

constexpr const char* kBadIndex = "Index is invalid or out of range";

} // namespace

FileImageViewImpl::FileImageViewImpl(const std::string& filePath, const VectorXu64& shape, DataType dataType,
                                     std::shared_ptr<ImageProperties> properties,
                                     std::shared_ptr<MetadataNode> metadata)
    : PackedImageView(shape, dataType)
    , m_filePath(filePath)
{
    internalReshape(shape, dataType, std::move(properties));
    setMetadata(std::move(metadata));
    m_viewOrigin = std::make_shared<ViewOriginExtensionNode>("Disk Image", ViewDataOrigin::DRIVE);
}

FileImageViewImpl::~FileImageViewImpl()
{
    m_randomAccess.reset();
    // The link itself is removed, never what a symbolic link would point to.
    boost::system::error_code error;
    boost::filesystem::remove(m_filePath, error);
}

void FileImageViewImpl::internalReshape(const VectorXu64& shape, DataType dataType,
                                        std::shared_ptr<const ImageProperties> properties)
{
    const Indexer indexer(shape, dataType);
    const size_t dataSize = dataType.byteCount();
    // The last element; a shape with a zero-sized axis has none and is refused here.
    VectorXu64 last(shape.size());
    for (size_t axis = 0; axis < shape.size(); ++axis)
        last[axis] = shape[axis] - 1;
    const size_t lastOffset = indexer.byteOffset(last);

    auto stream = StreamAccessFactory::openFile(m_filePath);
    stream->seek(static_cast<int64_t>(lastOffset), SeekOrigin::BEGIN);
    const std::vector<uint8_t> zeros(dataSize, 0);
    stream->write(zeros.size(), zeros.data());
    stream->flush();
    if (stream->fail())
        throw Error("impossible to grow file \"" + m_filePath + "\"");

    m_randomAccess = RandomAccessFactory::fromStream(stream);
    m_shape = shape;
    m_dataType = dataType;
    m_dataSize = dataSize;
    m_properties = properties ? properties->clone() : ImageProperties::fromDataType(dataType);
}

std::shared_ptr<Extension> FileImageViewImpl::extension(size_t id)
{
    if (id == ViewOriginExtension::EXTENSION_ID)
        return m_viewOrigin;
    return ImageView::extension(id);
}

ImageCapabilitySet FileImageViewImpl::capabilities() const
{
    return ImageCapabilitySet(ImageCapability::READ_WRITE) | ImageCapability::RESHAPE;
}

void FileImageViewImpl::read(const VectorXu64& index, void* dst)
{
    m_randomAccess->read(elementOffset(m_indexer, index, kBadIndex), m_dataSize, dst);
}

void FileImageViewImpl::write(const VectorXu64& index, const void* src)
{
    m_randomAccess->write(elementOffset(m_indexer, index, kBadIndex), m_dataSize, src);
}

void FileImageViewImpl::readRegion(const RegionXu64& region, void* dst)
{
    readAccessRegion(m_indexer, m_randomAccess, region, dst);
}

void FileImageViewImpl::writeRegion(const RegionXu64& region, const void* src)
{
    writeAccessRegion(m_indexer, m_randomAccess, region, src);
}

void FileImageViewImpl::reshape(const VectorXu64& shape, DataType dataType)
{
    // The new opening replaces the old one only once it succeeded.
    Indexer indexer(shape, dataType);
    internalReshape(shape, dataType, nullptr);
    m_indexer = std::move(indexer);
}

} // namespace datalace

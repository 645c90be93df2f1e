#include <datalace/StreamAccessFactory.h>

#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/storage/FileSystemStorage.h>
#include <datalace/storage/HttpStorage.h>
#include <datalace/storage/MemoryStreamAccessImpl.h>
#include <datalace/storage/StdStreamAccess.h>
#include <datalace/storage/StorageLocation.h>
#include <datalace/storage/StreamAccessBridge.h>
#include <datalace/storage/StreamAccessStreambuf.h>

namespace datalace
{

namespace
{

std::shared_ptr<StreamAccess> openFileStream(const std::string& filePath, AccessCapabilities capabilities)
{
    const StorageLocation location = StorageLocation::ofFile(filePath);
    auto storage = std::make_shared<FileSystemStorage>(location.folder);
    return storage->openStreamAccess(location.resourceId, capabilities);
}

void requireStream(const std::shared_ptr<StreamAccess>& stream)
{
    if (!stream)
        throw InvalidArgument("Input stream cannot be null");
}

} // namespace

std::shared_ptr<StreamAccess> StreamAccessFactory::allocate(size_t size)
{
    return std::make_shared<MemoryStreamAccessImpl>(RandomAccessFactory::allocate(size), 0);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::copyInMemory(std::shared_ptr<StreamAccess> stream)
{
    requireStream(stream);
    if (stream->support(StreamAccessCapability::MEMORY_ACCESS))
        return stream;
    if (!stream->support(StreamAccessCapability::READ))
        throw Error("Input stream is not readable.");
    auto copy = RandomAccessFactory::copyInMemory(RandomAccessFactory::fromStream(std::move(stream)));
    const size_t size = copy->size();
    return std::make_shared<MemoryStreamAccessImpl>(std::move(copy), size);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::fromStdStream(std::shared_ptr<std::istream> stream)
{
    return std::make_shared<InputStdStreamAccess>(std::move(stream));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::fromStdStream(std::shared_ptr<std::ostream> stream)
{
    return std::make_shared<OutputStdStreamAccess>(std::move(stream));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::fromStdStream(std::shared_ptr<std::iostream> stream)
{
    return std::make_shared<IoStdStreamAccess>(std::move(stream));
}

std::shared_ptr<std::istream> StreamAccessFactory::toStdIStream(std::shared_ptr<StreamAccess> stream)
{
    requireStream(stream);
    if (auto input = std::dynamic_pointer_cast<InputStdStreamAccess>(stream))
        return input->stream();
    if (!stream->support(StreamAccessCapability::READ))
        throw Error("Cannot convert a non-readable stream into an istream");
    return std::make_shared<ReadStreamAccessStreambuf>(std::move(stream));
}

std::shared_ptr<std::ostream> StreamAccessFactory::toStdOStream(std::shared_ptr<StreamAccess> stream)
{
    requireStream(stream);
    if (auto output = std::dynamic_pointer_cast<OutputStdStreamAccess>(stream))
        return output->stream();
    if (!stream->support(StreamAccessCapability::WRITE))
        throw Error("Cannot convert a non-writable stream into an ostream");
    // The standard stream moves its position through seeks.
    if (!stream->support(StreamAccessCapability::SEEK))
        throw Error("Cannot convert an unseekable stream into an ostream");
    return std::make_shared<WriteStreamAccessWrapper>(std::move(stream));
}

std::shared_ptr<std::iostream> StreamAccessFactory::toStdStream(std::shared_ptr<StreamAccess> stream)
{
    requireStream(stream);
    if (auto io = std::dynamic_pointer_cast<IoStdStreamAccess>(stream))
        return io->stream();
    const StreamAccessCapabilitySet all =
        StreamAccessCapabilitySet(StreamAccessCapability::READ_WRITE) | StreamAccessCapability::SEEK;
    if (!stream->support(all))
        throw InvalidArgument("All capabilities are needed for input stream (read, seek and write)");
    return std::make_shared<ReadWriteStreamAccessWrapper>(std::move(stream));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFileRead(const std::string& filePath)
{
    return openFileStream(filePath, AccessCapabilities::READ_ONLY);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFileWrite(const std::string& filePath)
{
    return openFileStream(filePath, AccessCapabilities::WRITE_ONLY);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFile(const std::string& filePath)
{
    return openFileStream(filePath, AccessCapabilities::READ_WRITE);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openURIWrite(const Uri& uri)
{
    const std::string scheme = uri.scheme();
    if (scheme == "file")
        return openFileWrite(uri.path());
    if (scheme == "http" || scheme == "https")
        return openHTTPWrite(uri, "POST", HTTPHeaders());
    throw Error("There is no support for this URI yet.");
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openHTTPWrite(const Uri& uri, const std::string& method,
                                                                 const HTTPHeaders& headers)
{
    const StorageLocation location = StorageLocation::ofHttp(uri, uri.path());
    auto storage = std::make_shared<HttpStorage>(Uri(location.folder), "GET", method, headers, headers);
    return storage->openStreamAccess(location.resourceId, AccessCapabilities::WRITE_ONLY);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::fromRandomAccess(std::shared_ptr<RandomAccess> randomAccess)
{
    if (!randomAccess)
        throw InvalidArgument("Input randomAccess cannot be null");
    if (!randomAccess->support(RandomAccessCapability::READ) && !randomAccess->support(RandomAccessCapability::WRITE))
        throw Error("Given storage is nor readable or writtable");
    return std::make_shared<StreamAccessBridge>(std::move(randomAccess));
}

} // namespace datalace

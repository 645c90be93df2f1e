#include <datalace/RandomAccessFactory.h>

#include <datalace/Exception.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/storage/FileSystemStorage.h>
#include <datalace/storage/HttpStorage.h>
#include <datalace/storage/MemoryRandomAccessImpl.h>
#include <datalace/storage/OffsetRandomAccess.h>
#include <datalace/storage/RandomAccessBridge.h>
#include <datalace/storage/StorageLocation.h>
#include <datalace/storage/UserMemoryRandomAccess.h>

#include <fmt/format.h>

namespace datalace
{

namespace
{

void requireReadable(const std::shared_ptr<RandomAccess>& randomAccess)
{
    if (!randomAccess)
        throw InvalidArgument("Input randomAccess cannot be null");
    if (!randomAccess->support(RandomAccessCapability::READ))
        throw Error("Input RandomAccess needs to have READ capability");
}

} // namespace

std::shared_ptr<RandomAccess> RandomAccessFactory::allocate(size_t size)
{
    return std::make_shared<MemoryRandomAccessImpl>(size);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::copyInMemory(std::shared_ptr<RandomAccess> randomAccess)
{
    requireReadable(randomAccess);
    if (randomAccess->support(RandomAccessCapability::MEMORY_ACCESS))
        return randomAccess;
    auto copy = allocate(randomAccess->size());
    const size_t size = copy->size();
    // A copy with a hole would pass zeros off as content.
    if (size != 0 && randomAccess->read(0, size, copy->buffer()) != size)
        throw Error("Input RandomAccess delivered fewer bytes than its size");
    return copy;
}

std::shared_ptr<RandomAccess> RandomAccessFactory::mapFile(const std::string& filePath)
{
    const StorageLocation location = StorageLocation::ofFile(filePath);
    auto storage = std::make_shared<FileSystemStorage>(location.folder);
    return storage->openRandomAccess(location.resourceId, AccessCapabilities::READ_WRITE);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::fromBuffer(void* buffer, size_t size)
{
    return std::make_shared<UserMemoryRandomAccess>(size, buffer);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::openURIRead(const Uri& uri)
{
    const std::string scheme = uri.scheme();
    if (scheme == "file")
        return fromStream(StreamAccessFactory::openFileRead(uri.path()));
    if (scheme == "http" || scheme == "https")
        return openHTTPRead(uri, "GET", HTTPHeaders());
    throw Error("There is no support for this URI yet.");
}

std::shared_ptr<RandomAccess> RandomAccessFactory::openHTTPRead(const Uri& uri, const std::string& method,
                                                                const HTTPHeaders& headers)
{
    const StorageLocation location = StorageLocation::ofHttp(uri, uri.pathAndQuery());
    auto storage = std::make_shared<HttpStorage>(Uri(location.folder), method, "POST", headers, headers);
    return storage->openRandomAccess(location.resourceId, AccessCapabilities::READ_ONLY);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::extractRegion(std::shared_ptr<RandomAccess> randomAccess,
                                                                 size_t offset)
{
    requireReadable(randomAccess);
    const size_t size = randomAccess->size();
    // An empty source gives an empty window at offset 0.
    if (offset >= size && !(offset == 0 && size == 0))
        throw Error(fmt::format("offset ({0}) is greater than random access size ({1})", offset, size));
    return std::make_shared<OffsetRandomAccess>(std::move(randomAccess), offset, size - offset);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::extractRegion(std::shared_ptr<RandomAccess> randomAccess,
                                                                 size_t offset, size_t size)
{
    requireReadable(randomAccess);
    const size_t total = randomAccess->size();
    if (!windowFits(offset, size, total))
        throw Error(windowOutOfRangeMessage(offset, size, total));
    return std::make_shared<OffsetRandomAccess>(std::move(randomAccess), offset, size);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::fromStream(std::shared_ptr<StreamAccess> stream)
{
    if (!stream)
        throw InvalidArgument("Input stream cannot be null");
    if (!stream->support(StreamAccessCapability::SEEK))
        throw Error("Cannot construct a RandomAccess from an unseekable stream");
    if (!stream->support(StreamAccessCapability::READ) && !stream->support(StreamAccessCapability::WRITE))
        throw Error("Cannot create a RandomAccess from given stream. It does not have read/write access");
    return std::make_shared<RandomAccessBridge>(std::move(stream));
}

} // namespace datalace

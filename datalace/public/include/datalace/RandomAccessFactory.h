#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>
#include <datalace/Uri.h>

#include <memory>
#include <string>

namespace datalace
{

// One-call entry points to random accesses. Arguments and capabilities are checked first.
class RandomAccessFactory
{
public:
    RandomAccessFactory() = delete;

    // `size` zero bytes in memory.
    static std::shared_ptr<RandomAccess> allocate(size_t size);
    // The whole content copied into memory; an in-memory access is returned unchanged.
    // Throws Error when the source delivers fewer bytes than its size.
    static std::shared_ptr<RandomAccess> copyInMemory(std::shared_ptr<RandomAccess> randomAccess);
    // Maps an existing file for reading and writing.
    static std::shared_ptr<RandomAccess> mapFile(const std::string& filePath);
    // The caller's memory, neither copied nor owned: it must outlive the access.
    static std::shared_ptr<RandomAccess> fromBuffer(void* buffer, size_t size);
    // A file (read as a stream, not mapped) or an HTTP(S) resource read by ranges with GET.
    static std::shared_ptr<RandomAccess> openURIRead(const Uri& uri);
    static std::shared_ptr<RandomAccess> openHTTPRead(const Uri& uri, const std::string& method,
                                                      const HTTPHeaders& headers);
    // Read-only windows over a readable source, from `offset` to its end or of `size` bytes.
    static std::shared_ptr<RandomAccess> extractRegion(std::shared_ptr<RandomAccess> randomAccess,
                                                       size_t offset);
    static std::shared_ptr<RandomAccess> extractRegion(std::shared_ptr<RandomAccess> randomAccess,
                                                       size_t offset, size_t size);
    static std::shared_ptr<RandomAccess> fromStream(std::shared_ptr<StreamAccess> stream);
};

} // namespace datalace

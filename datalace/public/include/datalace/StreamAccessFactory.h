#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>
#include <datalace/Uri.h>

#include <iosfwd>
#include <memory>
#include <string>

namespace datalace
{

// One-call entry points to stream accesses. Arguments and capabilities are checked first.
class StreamAccessFactory
{
public:
    StreamAccessFactory() = delete;

    // An empty stream whose memory already holds `size` bytes.
    static std::shared_ptr<StreamAccess> allocate(size_t size);
    // The whole content copied into memory; an in-memory stream is returned unchanged.
    static std::shared_ptr<StreamAccess> copyInMemory(std::shared_ptr<StreamAccess> stream);
    static std::shared_ptr<StreamAccess> fromStdStream(std::shared_ptr<std::istream> stream);
    static std::shared_ptr<StreamAccess> fromStdStream(std::shared_ptr<std::ostream> stream);
    static std::shared_ptr<StreamAccess> fromStdStream(std::shared_ptr<std::iostream> stream);
    // Standard streams over an access; an access over a standard stream gives that stream.
    static std::shared_ptr<std::istream> toStdIStream(std::shared_ptr<StreamAccess> stream);
    static std::shared_ptr<std::ostream> toStdOStream(std::shared_ptr<StreamAccess> stream);
    static std::shared_ptr<std::iostream> toStdStream(std::shared_ptr<StreamAccess> stream);
    static std::shared_ptr<StreamAccess> openFileRead(const std::string& filePath);
    // Creates or truncates the file.
    static std::shared_ptr<StreamAccess> openFileWrite(const std::string& filePath);
    // Keeps an existing file's content; creates a missing one.
    static std::shared_ptr<StreamAccess> openFile(const std::string& filePath);
    // A file, or an HTTP(S) upload with POST; finish an upload with close().
    static std::shared_ptr<StreamAccess> openURIWrite(const Uri& uri);
    static std::shared_ptr<StreamAccess> openHTTPWrite(const Uri& uri, const std::string& method,
                                                       const HTTPHeaders& headers);
    static std::shared_ptr<StreamAccess> fromRandomAccess(std::shared_ptr<RandomAccess> randomAccess);
};

} // namespace datalace

#pragma once

#include <datalace/DataAccess.h>
#include <datalace/HTTPHeaders.h>
#include <datalace/Uri.h>

#include <memory>
#include <string>

namespace datalace
{

// A location on an HTTP(S) server: range reads with the read method, chunked uploads with
// the write method; an empty method closes that direction.
class HttpStorage : public DataStorage, public std::enable_shared_from_this<HttpStorage>
{
public:
    // Reads with GET, uploads with POST, no extra headers.
    explicit HttpStorage(const Uri& uri);
    HttpStorage(const Uri& uri, const std::string& readMethod, const std::string& writeMethod,
                const HTTPHeaders& readHeaders, const HTTPHeaders& writeHeaders);
    virtual ~HttpStorage() = default;

    static std::shared_ptr<HttpStorage> buildReadonly(const Uri& uri, const std::string& readMethod,
                                                      const HTTPHeaders& readHeaders);
    static std::shared_ptr<HttpStorage> buildWriteonly(const Uri& uri, const std::string& writeMethod,
                                                       const HTTPHeaders& writeHeaders);

    // WRITE_ONLY: an upload of the resource, its head already sent.
    std::shared_ptr<StreamAccess> openStreamAccess(const std::string& resourceId,
                                                   AccessCapabilities capabilities) override;
    // READ_ONLY: range reads of the resource, its size already probed.
    std::shared_ptr<RandomAccess> openRandomAccess(const std::string& resourceId,
                                                   AccessCapabilities capabilities) override;
    const std::string& source() const override { return m_source; }

private:
    Uri m_uri;
    std::string m_source;
    std::string m_readMethod;
    std::string m_writeMethod;
    HTTPHeaders m_readHeaders;
    HTTPHeaders m_writeHeaders;
};

} // namespace datalace

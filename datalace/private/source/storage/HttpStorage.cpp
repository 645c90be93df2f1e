#include <datalace/storage/HttpStorage.h>

#include <datalace/Exception.h>
#include <datalace/storage/HttpRequesterAccess.h>
#include <datalace/storage/HttpSenderAccess.h>

namespace datalace
{

HttpStorage::HttpStorage(const Uri& uri)
    : HttpStorage(uri, "GET", "POST", HTTPHeaders(), HTTPHeaders())
{
}

HttpStorage::HttpStorage(const Uri& uri, const std::string& readMethod, const std::string& writeMethod,
                         const HTTPHeaders& readHeaders, const HTTPHeaders& writeHeaders)
    : m_uri(uri)
    , m_source(uri.toString())
    , m_readMethod(readMethod)
    , m_writeMethod(writeMethod)
    , m_readHeaders(readHeaders)
    , m_writeHeaders(writeHeaders)
{
}

std::shared_ptr<HttpStorage> HttpStorage::buildReadonly(const Uri& uri, const std::string& readMethod,
                                                        const HTTPHeaders& readHeaders)
{
    return std::make_shared<HttpStorage>(uri, readMethod, "", readHeaders, HTTPHeaders());
}

std::shared_ptr<HttpStorage> HttpStorage::buildWriteonly(const Uri& uri, const std::string& writeMethod,
                                                         const HTTPHeaders& writeHeaders)
{
    return std::make_shared<HttpStorage>(uri, "", writeMethod, HTTPHeaders(), writeHeaders);
}

std::shared_ptr<StreamAccess> HttpStorage::openStreamAccess(const std::string& resourceId,
                                                            AccessCapabilities capabilities)
{
    if (capabilities != AccessCapabilities::WRITE_ONLY || m_writeMethod.empty())
        throw Error("Unsupported capabilities");
    return std::make_shared<HttpSenderAccess>(shared_from_this(), resourceId, m_writeMethod, m_writeHeaders);
}

std::shared_ptr<RandomAccess> HttpStorage::openRandomAccess(const std::string& resourceId,
                                                            AccessCapabilities capabilities)
{
    if (capabilities != AccessCapabilities::READ_ONLY || m_readMethod.empty())
        throw Error("Unsupported capabilities");
    return std::make_shared<HttpRequesterAccess>(shared_from_this(), resourceId, m_readMethod, m_readHeaders);
}

} // namespace datalace

#include <datalace/storage/HttpSenderAccess.h>

#include <datalace/storage/ResourceUri.h>

namespace datalace
{

HttpSenderAccess::HttpSenderAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId,
                                   const std::string& method, const HTTPHeaders& headers)
    : m_storage(std::move(storage))
    , m_resourceId(resourceId)
    , m_httpSender(std::make_unique<HttpSender>(resourceUri(m_storage, resourceId), method, headers))
{
}

// The sender goes first: it completes the upload while the storage still lives.
HttpSenderAccess::~HttpSenderAccess()
{
    m_httpSender.reset();
}

size_t HttpSenderAccess::write(size_t size, const void* src)
{
    return m_httpSender->write(src, size);
}

void HttpSenderAccess::close()
{
    m_httpSender->close();
}

} // namespace datalace

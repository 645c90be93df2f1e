#include <datalace/storage/HttpRequesterAccess.h>

#include <datalace/storage/ResourceUri.h>

namespace datalace
{

HttpRequesterAccess::HttpRequesterAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId,
                                         const std::string& method, const HTTPHeaders& headers)
    : m_storage(std::move(storage))
    , m_resourceId(resourceId)
    , m_httpRequester(std::make_unique<HttpRequester>(resourceUri(m_storage, resourceId), method, headers))
{
}

size_t HttpRequesterAccess::read(size_t offset, size_t size, void* dst)
{
    return m_httpRequester->request(dst, offset, size);
}

} // namespace datalace

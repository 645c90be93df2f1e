#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/RandomAccess.h>
#include <datalace/storage/HttpRequester.h>

#include <memory>
#include <string>

namespace datalace
{

// Read-only random access to "<storage source>/<resourceId>" over HTTP range requests.
class HttpRequesterAccess : public RandomAccess
{
public:
    HttpRequesterAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId,
                        const std::string& method, const HTTPHeaders& headers);

    std::shared_ptr<DataStorage> storage() const override { return m_storage; }
    const std::string& resourceId() const override { return m_resourceId; }
    RandomAccessCapabilitySet capabilities() const override { return RandomAccessCapability::READ; }
    size_t size() const override { return m_httpRequester->contentSize(); }
    size_t read(size_t offset, size_t size, void* dst) override;

    // The Content-Type the server gave, empty when none.
    std::string mimeType() const { return m_httpRequester->contentType(); }

private:
    std::shared_ptr<DataStorage> m_storage;
    std::string m_resourceId;
    std::unique_ptr<HttpRequester> m_httpRequester;
};

} // namespace datalace

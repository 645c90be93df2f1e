#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/StreamAccess.h>
#include <datalace/storage/HttpSender.h>

#include <memory>
#include <string>

namespace datalace
{

// Write-only stream uploading to "<storage source>/<resourceId>" with chunked encoding.
// close() finishes the upload and reports a refusal; releasing the access unclosed finishes
// it too, but a refusal then only reaches the log.
class HttpSenderAccess : public StreamAccess
{
public:
    HttpSenderAccess(std::shared_ptr<DataStorage> storage, const std::string& resourceId,
                     const std::string& method, const HTTPHeaders& headers);
    ~HttpSenderAccess() override;

    std::shared_ptr<DataStorage> storage() const override { return m_storage; }
    const std::string& resourceId() const override { return m_resourceId; }
    StreamAccessCapabilitySet capabilities() const override { return StreamAccessCapability::WRITE; }
    bool eof() const override { return false; }
    bool fail() const override { return !m_httpSender->connected(); }
    size_t write(size_t size, const void* src) override;
    void flush() override {}
    void close() override;

private:
    std::shared_ptr<DataStorage> m_storage;
    std::string m_resourceId;
    std::unique_ptr<HttpSender> m_httpSender;
};

} // namespace datalace

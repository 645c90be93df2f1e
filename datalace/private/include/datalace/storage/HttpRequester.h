#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/Uri.h>

#include <Poco/Net/HTTPClientSession.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace datalace
{

// Byte-range reads of one HTTP(S) resource. Construction probes the resource for its size
// and type. Sessions are kept alive between reads; concurrent reads each use their own
// session, so no lock is held while a body streams in.
class HttpRequester
{
public:
    // Throws Error when the probe fails or the server does not serve ranges or its size.
    HttpRequester(const Uri& uri, const std::string& method, const HTTPHeaders& headers);
    virtual ~HttpRequester();

    // Bytes [offset, offset + size) into buffer; returns the count received, fewer only when
    // the server sent fewer. `size` must be at least 1. Throws Error for an unusable answer
    // or a failed exchange.
    size_t request(void* buffer, size_t offset, size_t size);

    size_t contentSize() const { return m_contentSize; }
    std::string contentType() const { return m_contentType; }

private:
    using Session = std::unique_ptr<Poco::Net::HTTPClientSession>;

    void init();
    size_t exchange(void* buffer, size_t offset, size_t size);
    Session acquireSession();
    void releaseSession(Session session);
    std::string rangeHeader(size_t offset, size_t size) const;

    const Uri m_uri;
    const std::string m_path;
    const std::string m_method;
    const HTTPHeaders m_headers;
    size_t m_contentSize = 0;
    std::string m_contentType;
    // Guards the idle sessions only.
    std::mutex m_clientMutex;
    std::vector<Session> m_idleSessions;
};

} // namespace datalace

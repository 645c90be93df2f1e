#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/Uri.h>

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace datalace
{

// One HTTP(S) request whose body is streamed with chunked transfer encoding: the head is
// sent on construction, writes go out as body data, close() ends the body and checks the
// answer. Destruction closes an upload still open and logs a refusal as a warning.
class HttpSender
{
public:
    // Connects and sends the head; throws Error on failure.
    HttpSender(const Uri& uri, const std::string& method, const HTTPHeaders& headers);
    virtual ~HttpSender();

    // Returns `size`; throws Error when the connection fails.
    size_t write(const void* buffer, size_t size);
    // True from the head being sent until close() or a failed write.
    bool connected() const { return m_connected.load(); }
    // Ends the body and receives the answer; throws Error when the upload was interrupted or
    // the answer is not 2xx. Later calls do nothing.
    void close();

private:
    void init();

    std::unique_ptr<Poco::Net::HTTPClientSession> m_session;
    const Uri m_uri;
    const HTTPHeaders m_headers;
    std::mutex m_clientMutex;
    Poco::Net::HTTPRequest m_request;
    std::ostream* m_httpStream = nullptr;
    std::atomic<bool> m_connected{false};
    bool m_closed = false;
};

} // namespace datalace

#include <datalace/storage/HttpSender.h>

#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>
#include <datalace/storage/HttpSession.h>

#include <Poco/Exception.h>
#include <Poco/Net/HTTPResponse.h>

namespace datalace
{

namespace
{

// The error of a non-2xx answer to an upload, by status class.
std::string refusal(int status, const std::string& reason)
{
    if (status >= 100 && status < 200)
        return "Information response when uploading HTTP content not supported: " + reason;
    if (status >= 300 && status < 400)
        return "Redirection response when uploading HTTP content not supported: " + reason;
    if (status >= 400 && status < 500)
        return "Client error when uploading HTTP content: " + reason;
    if (status >= 500)
        return "Server error when uploading HTTP content: " + reason;
    return "Unexpected HTTP status when uploading HTTP content: " + reason;
}

} // namespace

HttpSender::HttpSender(const Uri& uri, const std::string& method, const HTTPHeaders& headers)
    : m_uri(uri)
    , m_headers(headers)
    , m_request(method, uri.pathAndQuery(), Poco::Net::HTTPMessage::HTTP_1_1)
{
    try
    {
        init();
    }
    catch (const Poco::Exception& e)
    {
        throw Error(describe(e, m_uri));
    }
}

HttpSender::~HttpSender()
{
    try
    {
        close();
    }
    catch (const Error& e)
    {
        DATALACE_LOG_WARN("Error while deleting HttpSender {0}", e.what());
    }
}

void HttpSender::init()
{
    m_session = openClientSession(m_uri);
    m_request.setChunkedTransferEncoding(true);
    m_request.setKeepAlive(true);
    addHeaders(m_request, m_headers);
    m_httpStream = &m_session->sendRequest(m_request);
    if (!m_httpStream->good())
        throw Error("Network or server failure happened.");
    m_connected = true;
}

size_t HttpSender::write(const void* buffer, size_t size)
{
    // A zero-length chunk would end the body.
    if (size == 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_clientMutex);
    try
    {
        m_httpStream->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    }
    catch (const Poco::Exception& e)
    {
        m_connected = false;
        throw Error(describe(e, m_uri));
    }
    // The standard stream swallows the connection's exceptions into its bad flag.
    if (m_httpStream->bad())
    {
        m_connected = false;
        throw Error("Network or server failure happened.");
    }
    return size;
}

void HttpSender::close()
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_closed)
        return;
    m_closed = true;
    if (!m_connected)
        throw Error("HTTP upload was interrupted by an earlier failure");
    m_connected = false;
    Poco::Net::HTTPResponse response;
    try
    {
        m_httpStream->flush();
        m_session->receiveResponse(response);
    }
    catch (const Poco::Exception& e)
    {
        m_session->reset();
        throw Error(describe(e, m_uri));
    }
    m_session->reset();
    const int status = response.getStatus();
    if (status < 200 || status >= 300)
        throw Error(refusal(status, response.getReason()));
}

} // namespace datalace

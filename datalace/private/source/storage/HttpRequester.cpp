#include <datalace/storage/HttpRequester.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/storage/HttpSession.h>

#include <Poco/Exception.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/NumberParser.h>
#include <Poco/RegularExpression.h>
#include <Poco/Timespan.h>

#include <istream>
#include <limits>

namespace datalace
{

namespace
{

using Poco::Net::HTTPResponse;

constexpr const char* kNoRanges = "Server does not support HTTP range requests.";
constexpr const char* kNetworkFailure = "Network or server failure happened.";

struct ContentRange
{
    uint64_t first = 0;
    uint64_t last = 0;
    uint64_t total = 0;
    bool hasTotal = false;
};

bool parseNumber(const std::string& text, uint64_t& value)
{
    return !text.empty() && Poco::NumberParser::tryParseUnsigned64(text, value);
}

// "bytes <first>-<last>/<total>"; false when the value does not have that form.
bool parseContentRange(const std::string& value, ContentRange& range)
{
    Poco::RegularExpression expression(R"(^bytes\s(\d*)-(\d*)\/(\d*|\*)$)");
    std::vector<std::string> parts;
    if (expression.split(value, parts) != 4)
        return false;
    if (!parseNumber(parts[1], range.first) || !parseNumber(parts[2], range.last) || range.last < range.first)
        return false;
    range.hasTotal = parts[3] != "*";
    if (range.hasTotal && (!parseNumber(parts[3], range.total) || range.total <= range.last))
        return false;
    return true;
}

// Reads up to `size` bytes of body; a stream that broke (not merely ended) is an error.
size_t readBody(std::istream& body, void* buffer, size_t size)
{
    body.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    if (body.bad())
        throw Error(kNetworkFailure);
    return static_cast<size_t>(body.gcount());
}

} // namespace

HttpRequester::HttpRequester(const Uri& uri, const std::string& method, const HTTPHeaders& headers)
    : m_uri(uri)
    , m_path(uri.pathAndQuery())
    , m_method(method)
    , m_headers(headers)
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

HttpRequester::~HttpRequester() = default;

std::string HttpRequester::rangeHeader(size_t offset, size_t size) const
{
    return "bytes=" + std::to_string(offset) + "-" + std::to_string(checked::add(offset, size - 1));
}

HttpRequester::Session HttpRequester::acquireSession()
{
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        if (!m_idleSessions.empty())
        {
            Session session = std::move(m_idleSessions.back());
            m_idleSessions.pop_back();
            return session;
        }
    }
    Session session = openClientSession(m_uri);
    session->setKeepAliveTimeout(Poco::Timespan(18000, 0));
    return session;
}

void HttpRequester::releaseSession(Session session)
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    m_idleSessions.push_back(std::move(session));
}

void HttpRequester::init()
{
    Poco::Net::HTTPRequest request(m_method, m_path, Poco::Net::HTTPMessage::HTTP_1_1);
    request.setKeepAlive(true);
    request.add("Range", "bytes=0-0");
    addHeaders(request, m_headers);

    // A failed probe leaves no session behind.
    Session session = acquireSession();
    session->sendRequest(request);
    HTTPResponse response;
    std::istream& body = session->receiveResponse(response);
    switch (response.getStatus())
    {
    case HTTPResponse::HTTP_OK:
        throw Error(kNoRanges);
    case HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE:
        throw Error("Requested file is empty.");
    case HTTPResponse::HTTP_PARTIAL_CONTENT:
        break;
    default:
        throw Error("Unexpected HTTP status: " + response.getReason());
    }
    if (!body.good())
        throw Error(kNetworkFailure);
    char first = 0;
    readBody(body, &first, 1);

    // The size bounds every later read: without it the resource cannot be addressed.
    ContentRange range;
    if (!response.has("Content-Range") || !parseContentRange(response.get("Content-Range"), range) ||
        !range.hasTotal || range.total > std::numeric_limits<size_t>::max())
        throw Error("HTTP answer does not give the size of the resource");
    m_contentSize = static_cast<size_t>(range.total);
    if (response.has("Content-Type"))
        m_contentType = response.get("Content-Type");
    if (body.peek() == std::char_traits<char>::eof())
        releaseSession(std::move(session));
}

size_t HttpRequester::request(void* buffer, size_t offset, size_t size)
{
    if (size == 0)
        return 0;
    // A malformed answer or a broken connection fails the read as the probe fails.
    try
    {
        return exchange(buffer, offset, size);
    }
    catch (const Poco::Exception& e)
    {
        throw Error(describe(e, m_uri));
    }
}

size_t HttpRequester::exchange(void* buffer, size_t offset, size_t size)
{
    Poco::Net::HTTPRequest request(m_method, m_path, Poco::Net::HTTPMessage::HTTP_1_1);
    request.setKeepAlive(true);
    request.add("Range", rangeHeader(offset, size));
    addHeaders(request, m_headers);

    // The session is this call's alone until it goes back to the idle list; a session that
    // failed or still holds unread body is dropped, which closes its connection.
    Session session = acquireSession();
    session->sendRequest(request);
    HTTPResponse response;
    std::istream& body = session->receiveResponse(response);
    if (response.getStatus() == HTTPResponse::HTTP_OK)
        throw Error(kNoRanges);
    if (response.getStatus() != HTTPResponse::HTTP_PARTIAL_CONTENT)
        throw Error("Error when downloading HTTP partial content: " + response.getReason());
    if (!body.good())
        throw Error(kNetworkFailure);
    if (response.hasContentLength() && response.getContentLength64() > static_cast<int64_t>(size))
        throw Error("HTTP answer is longer than the requested range");
    ContentRange range;
    if (response.has("Content-Range") &&
        (!parseContentRange(response.get("Content-Range"), range) || range.first != offset))
        throw Error("HTTP answer does not hold the requested range");

    const size_t count = readBody(body, buffer, size);
    if (body.peek() == std::char_traits<char>::eof())
        releaseSession(std::move(session));
    return count;
}

} // namespace datalace

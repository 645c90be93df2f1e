#pragma once

#include <datalace/HTTPHeaders.h>
#include <datalace/Uri.h>

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>

#include <chrono>
#include <memory>
#include <string>

namespace Poco
{
class Exception;
}

namespace datalace
{

// Connection and receive (and send) timeouts of every HTTP session opened from now on.
struct HttpTimeouts
{
    std::chrono::milliseconds connection{std::chrono::seconds(30)};
    std::chrono::milliseconds receive{std::chrono::seconds(60)};
};
void setHttpTimeouts(const HttpTimeouts& timeouts);
HttpTimeouts httpTimeouts();

// A keep-alive client session for an http or https URI. TLS verifies the server's chain
// against the platform's authorities and its host name; no handler can accept an invalid
// certificate. Throws InvalidArgument "Unsupported url scheme." for other schemes.
std::unique_ptr<Poco::Net::HTTPClientSession> openClientSession(const Uri& uri);

// A keep-alive HTTP/1.1 request head with the caller's extra headers after its own fields.
void addHeaders(Poco::Net::HTTPRequest& request, const HTTPHeaders& headers);

// The display text of a client-library failure, with the URI's credentials removed.
std::string describe(const Poco::Exception& error, const Uri& uri);

} // namespace datalace

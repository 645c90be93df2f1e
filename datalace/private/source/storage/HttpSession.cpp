#include <datalace/storage/HttpSession.h>

#include <datalace/Exception.h>
#include <datalace/storage/Credentials.h>

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/SSLManager.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <mutex>

namespace datalace
{

namespace
{

std::mutex s_timeoutsMutex;
HttpTimeouts s_timeouts;

Poco::Timespan toTimespan(std::chrono::milliseconds duration)
{
    return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(duration.count()) * 1000);
}

void initializeTls()
{
    static std::once_flag once;
    std::call_once(once, [] { Poco::Net::initializeSSL(); });
}

// Client context: default authorities, TLS 1.1 and later, chain and host name checked by
// OpenSSL itself during the handshake, so a failed check always ends the handshake.
Poco::Net::Context::Ptr clientContext(const std::string& host)
{
    initializeTls();
    Poco::Net::Context::Ptr context = new Poco::Net::Context(
        Poco::Net::Context::CLIENT_USE, "", "", "", Poco::Net::Context::VERIFY_RELAXED, 9, true,
        "ALL:!ADH:!LOW:!EXP:!MD5:@STRENGTH");
    context->disableProtocols(Poco::Net::Context::PROTO_SSLV2 | Poco::Net::Context::PROTO_SSLV3 |
                              Poco::Net::Context::PROTO_TLSV1);
    // The host name is checked below, for IP addresses too.
    context->enableExtendedCertificateVerification(false);
    SSL_CTX* ssl = context->sslContext();
    SSL_CTX_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ssl);
    Poco::Net::IPAddress address;
    const int set = Poco::Net::IPAddress::tryParse(host, address)
                        ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                        : X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    if (set != 1)
        throw Error("Cannot set the TLS host name check");
    return context;
}

} // namespace

void setHttpTimeouts(const HttpTimeouts& timeouts)
{
    std::lock_guard<std::mutex> lock(s_timeoutsMutex);
    s_timeouts = timeouts;
}

HttpTimeouts httpTimeouts()
{
    std::lock_guard<std::mutex> lock(s_timeoutsMutex);
    return s_timeouts;
}

std::unique_ptr<Poco::Net::HTTPClientSession> openClientSession(const Uri& uri)
{
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    const std::string scheme = uri.scheme();
    if (scheme == "http")
        session = std::make_unique<Poco::Net::HTTPClientSession>(uri.host(), uri.port());
    else if (scheme == "https")
        session = std::make_unique<Poco::Net::HTTPSClientSession>(uri.host(), uri.port(), clientContext(uri.host()));
    else
        throw InvalidArgument("Unsupported url scheme.");
    const HttpTimeouts timeouts = httpTimeouts();
    session->setTimeout(toTimespan(timeouts.connection), toTimespan(timeouts.receive),
                        toTimespan(timeouts.receive));
    session->setKeepAlive(true);
    return session;
}

void addHeaders(Poco::Net::HTTPRequest& request, const HTTPHeaders& headers)
{
    for (size_t i = 0; i < headers.size(); ++i)
    {
        const HTTPHeaders::Entry entry = headers[i];
        request.add(entry.name, entry.value);
    }
}

std::string describe(const Poco::Exception& error, const Uri& uri)
{
    return redactCredentials(error.displayText(), uri.userInfo());
}

} // namespace datalace

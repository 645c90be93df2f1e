#include <datalace/Uri.h>

#include <datalace/Exception.h>
#include <datalace/storage/Credentials.h>

#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/URI.h>

namespace datalace
{

class Uri::Impl
{
public:
    Poco::URI m_uri;
};

namespace
{

Poco::URI parse(const std::string& text)
{
    Poco::URI uri(text);
    // No scheme, or a drive letter taken for one: a file path.
    if (uri.getScheme().size() <= 1)
        uri = Poco::URI(Poco::Path(text, Poco::Path::PATH_GUESS));
    return uri;
}

// "/C:/x" of a file URI reads "C:/x".
std::string withDriveLetterRule(const Poco::URI& uri, std::string text)
{
    if (uri.getScheme() == "file" && text.size() >= 3 && text[0] == '/' && text[2] == ':')
        text.erase(0, 1);
    return text;
}

} // namespace

Uri::Uri(const std::string& text)
    : m_pimpl(std::make_unique<Impl>())
{
    try
    {
        m_pimpl->m_uri = parse(text);
    }
    catch (const Poco::Exception& e)
    {
        throw Error(redactCredentials(e.displayText(), rawUserInfo(text)));
    }
}

Uri::Uri(const Uri& other)
    : m_pimpl(std::make_unique<Impl>(*other.m_pimpl))
{
}

Uri& Uri::operator=(Uri other)
{
    std::swap(m_pimpl, other.m_pimpl);
    return *this;
}

Uri::~Uri() = default;

std::string Uri::scheme() const { return m_pimpl->m_uri.getScheme(); }
std::string Uri::authority() const { return m_pimpl->m_uri.getAuthority(); }
std::string Uri::host() const { return m_pimpl->m_uri.getHost(); }
uint16_t Uri::port() const { return m_pimpl->m_uri.getPort(); }
std::string Uri::userInfo() const { return m_pimpl->m_uri.getUserInfo(); }
std::string Uri::toString() const { return m_pimpl->m_uri.toString(); }

std::string Uri::path() const
{
    return withDriveLetterRule(m_pimpl->m_uri, m_pimpl->m_uri.getPath());
}

// The query is kept as written and decoded here: a broken escape fails now, as an Error.
std::string Uri::query() const
{
    try
    {
        return m_pimpl->m_uri.getQuery();
    }
    catch (const Poco::Exception& e)
    {
        throw Error(redactCredentials(e.displayText(), userInfo()));
    }
}

std::string Uri::pathAndQuery() const
{
    return withDriveLetterRule(m_pimpl->m_uri, m_pimpl->m_uri.getPathAndQuery());
}

} // namespace datalace

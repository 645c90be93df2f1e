#include <datalace/storage/Credentials.h>

#include <Poco/Exception.h>
#include <Poco/URI.h>

namespace datalace
{

std::string rawUserInfo(const std::string& uriText)
{
    const size_t start = uriText.find("://");
    if (start == std::string::npos)
        return {};
    const size_t authority = start + 3;
    const size_t end = uriText.find_first_of("/?#", authority);
    const size_t at = uriText.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < authority)
        return {};
    return uriText.substr(authority, at - authority);
}

namespace
{

void replaceAll(std::string& text, const std::string& what)
{
    if (what.empty())
        return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 3))
        text.replace(at, what.size(), "***");
}

} // namespace

std::string redactCredentials(std::string message, const std::string& userInfo)
{
    replaceAll(message, userInfo);
    std::string decoded;
    try
    {
        Poco::URI::decode(userInfo, decoded);
    }
    catch (const Poco::Exception&)
    {
        decoded.clear();
    }
    replaceAll(message, decoded);
    // The password part alone, as a parser may quote it.
    const size_t colon = userInfo.find(':');
    if (colon != std::string::npos)
        replaceAll(message, userInfo.substr(colon + 1));
    return message;
}

} // namespace datalace

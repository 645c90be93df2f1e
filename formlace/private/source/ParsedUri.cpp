#include <formlace/ParsedUri.h>

#include <datalace/Exception.h>

#include <Poco/Exception.h>
#include <Poco/URI.h>

#include <cctype>
#include <cstring>

namespace formlace
{

namespace
{

bool isAllowed(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

// The first character that a URI reference may not hold, with a reason; empty when none.
std::string invalidCharacter(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '%')
        {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return "invalid percent-encoding at position " + std::to_string(i);
            continue;
        }
        if (!isAllowed(c))
            return "invalid character at position " + std::to_string(i);
    }
    return std::string();
}

// The scheme as written: letters, digits, '+', '-', '.' before the first ':', starting with a letter.
std::string schemeOf(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::string();
    for (size_t i = 0; i < colon; ++i)
    {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::string();
    }
    return text.substr(0, colon);
}

} // namespace

std::string withoutCredentials(const std::string& text)
{
    std::string result = text;
    size_t from = 0;
    for (;;)
    {
        const size_t start = result.find("://", from);
        if (start == std::string::npos)
            return result;
        const size_t authority = start + 3;
        const size_t end = result.find_first_of("/?# \"", authority);
        const size_t at = result.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
        if (at != std::string::npos && at >= authority && (end == std::string::npos || at < end))
        {
            result.replace(authority, at - authority, "***");
            from = authority + 4;
        }
        else
            from = authority;
    }
}

ParsedUri parseUri(const std::string& uri)
{
    const std::string invalid = invalidCharacter(uri);
    if (!invalid.empty())
        throw datalace::InvalidArgument("Cannot parse URI: " + invalid);
    Poco::URI parsed;
    try
    {
        parsed = Poco::URI(uri);
    }
    catch (const Poco::Exception& error)
    {
        throw datalace::InvalidArgument("Cannot parse URI: " + withoutCredentials(error.displayText()));
    }
    ParsedUri parts;
    parts.scheme = schemeOf(uri);
    if (parts.scheme.empty())
        throw datalace::InvalidArgument("No scheme found in URI: " + withoutCredentials(uri));
    parts.host = parsed.getHost();
    parts.port = parsed.getSpecifiedPort();
    parts.path = parsed.getPath();
    return parts;
}

} // namespace formlace

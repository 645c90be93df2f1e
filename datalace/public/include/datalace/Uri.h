#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace datalace
{

// A parsed http, https or file URI. Plain file paths (relative, absolute, or with a drive
// letter) become file URIs with absolute paths.
class Uri
{
public:
    // Throws Error with the parser's text when the text is neither a URI nor a path.
    Uri(const std::string& text);
    Uri(const Uri& other);
    Uri& operator=(Uri other);
    ~Uri();

    // Lower case: "http", "https", "file".
    std::string scheme() const;
    // [userinfo@]host[:port], the port only when it is not the scheme's well-known one.
    std::string authority() const;
    std::string host() const;
    // The given port, else 80 for http, 443 for https, 0 for file.
    uint16_t port() const;
    std::string userInfo() const;
    // Decoded; "/C:/x" of a file URI reads "C:/x".
    std::string path() const;
    // Decoded, without "?"; throws Error for a query whose escapes do not decode.
    std::string query() const;
    // Encoded path, then "?" and the query when there is one: the HTTP request target.
    std::string pathAndQuery() const;
    std::string toString() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_pimpl;
};

} // namespace datalace

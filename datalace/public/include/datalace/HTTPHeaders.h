#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace datalace
{

// Ordered extra request headers (tokens, cookies) sent with every HTTP read or upload.
// Names may repeat; nothing is validated or normalised.
class HTTPHeaders
{
public:
    struct Entry
    {
        std::string name;
        std::string value;
    };

    HTTPHeaders();
    HTTPHeaders(const Entry* entries, size_t count);
    HTTPHeaders(std::initializer_list<Entry> entries);
    HTTPHeaders(const HTTPHeaders& other);
    // The source is left without a list: it may then only be destroyed or assigned to.
    HTTPHeaders(HTTPHeaders&& other) noexcept;
    HTTPHeaders& operator=(const HTTPHeaders& other);
    HTTPHeaders& operator=(HTTPHeaders&& other) noexcept;
    ~HTTPHeaders();

    size_t size() const;
    // The index must be below size().
    Entry at(size_t index) const;
    Entry operator[](size_t index) const;
    void add(const Entry& entry);
    void add(const std::string& name, const std::string& value);

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace

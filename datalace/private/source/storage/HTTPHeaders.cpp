#include <datalace/HTTPHeaders.h>

#include <vector>

namespace datalace
{

struct HTTPHeaders::Private
{
    std::vector<Entry> m_entries;
};

HTTPHeaders::HTTPHeaders()
    : m_private(std::make_unique<Private>())
{
}

HTTPHeaders::HTTPHeaders(const Entry* entries, size_t count)
    : m_private(std::make_unique<Private>())
{
    if (entries != nullptr)
        m_private->m_entries.assign(entries, entries + count);
}

HTTPHeaders::HTTPHeaders(std::initializer_list<Entry> entries)
    : m_private(std::make_unique<Private>(Private{entries}))
{
}

HTTPHeaders::HTTPHeaders(const HTTPHeaders& other)
    : m_private(other.m_private ? std::make_unique<Private>(*other.m_private) : std::make_unique<Private>())
{
}

HTTPHeaders::HTTPHeaders(HTTPHeaders&& other) noexcept = default;

HTTPHeaders& HTTPHeaders::operator=(const HTTPHeaders& other)
{
    if (this != &other && other.m_private)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

HTTPHeaders& HTTPHeaders::operator=(HTTPHeaders&& other) noexcept = default;

HTTPHeaders::~HTTPHeaders() = default;

size_t HTTPHeaders::size() const
{
    return m_private ? m_private->m_entries.size() : 0;
}

HTTPHeaders::Entry HTTPHeaders::at(size_t index) const
{
    return m_private->m_entries[index];
}

HTTPHeaders::Entry HTTPHeaders::operator[](size_t index) const
{
    return at(index);
}

void HTTPHeaders::add(const Entry& entry)
{
    if (!m_private)
        m_private = std::make_unique<Private>();
    m_private->m_entries.push_back(entry);
}

void HTTPHeaders::add(const std::string& name, const std::string& value)
{
    add(Entry{name, value});
}

} // namespace datalace

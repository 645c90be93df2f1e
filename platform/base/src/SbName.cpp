#include <Quillon/SbName.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
// Process-wide table of name texts. Nodes of an unordered_set keep their address, so the
// texts stay valid for the life of the process; the table is never destroyed because
// names may be used by static destructors.
class NameTable
{
public:
  static NameTable& instance()
  {
    static NameTable* table = new NameTable;
    return *table;
  }

  const char* intern(const char* text, size_t len)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_names.emplace(text, len).first->c_str();
  }

private:
  std::mutex m_mutex;
  std::unordered_set<std::string> m_names;
};

const char* intern(const char* text)
{
  return NameTable::instance().intern(text ? text : "", text ? std::strlen(text) : 0);
}
} // namespace

SbName::SbName()
  : m_text(intern(""))
{
}

SbName::SbName(const char* str)
  : m_text(intern(str))
{
}

SbName::SbName(const SbString& str)
  : m_text(NameTable::instance().intern(str.getString(), str.getSize()))
{
}

SbName::SbName(const std::string& str)
  : m_text(NameTable::instance().intern(str.data(), str.size()))
{
}

int SbName::getLength() const
{
  return static_cast<int>(std::strlen(m_text));
}

bool SbName::isIdentStartChar(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool SbName::isIdentChar(char c)
{
  return isIdentStartChar(c) || (c >= '0' && c <= '9');
}

bool SbName::isBaseNameStartChar(char c)
{
  return isIdentStartChar(c);
}

bool SbName::isBaseNameChar(char c)
{
  return isIdentChar(c);
}

bool operator==(const SbName& a, const char* b)
{
  return std::strcmp(a.m_text, b ? b : "") == 0;
}

bool operator<(const SbName& a, const SbName& b)
{
  return a.m_text != b.m_text && std::strcmp(a.m_text, b.m_text) < 0;
}

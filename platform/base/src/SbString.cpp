#include <Quillon/SbString.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <clocale>
#include <locale.h>
#include <ostream>
#include <vector>

namespace
{
void appendUtf8(std::string& out, uint32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string fromWide(const wchar_t* str, size_t len)
{
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i)
    appendUtf8(out, static_cast<uint32_t>(str[i]));
  return out;
}

// Decodes UTF-8; an invalid byte is taken as its Latin-1 character so no text is lost.
std::wstring toWide(const std::string& s)
{
  std::wstring out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n)
  {
    const unsigned char c = p[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < n;
    for (int k = 1; valid && k <= extra; ++k)
    {
      if ((p[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (!valid)
    {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

template <typename T> std::string integerText(T value, int base)
{
  if (base < 2 || base > 36)
    base = 10;
  char buf[72];
  auto res = std::to_chars(buf, buf + sizeof(buf), value, base);
  return std::string(buf, res.ptr);
}

template <typename T> std::string floatText(T value)
{
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, res.ptr);
}

bool isBlank(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The text without surrounding blanks, or false when nothing is left.
bool trimmedRange(const std::string& s, const char*& first, const char*& last)
{
  first = s.data();
  last = s.data() + s.size();
  while (first < last && isBlank(*first))
    ++first;
  while (last > first && isBlank(last[-1]))
    --last;
  return first < last;
}

template <typename T> T parseInteger(const std::string& s, bool* ok)
{
  const char* first;
  const char* last;
  T value = 0;
  bool good = trimmedRange(s, first, last);
  if (good && *first == '+')
    ++first;
  int base = 10;
  if (good && last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
  {
    first += 2;
    base = 16;
  }
  if (good)
  {
    auto res = std::from_chars(first, last, value, base);
    good = res.ec == std::errc() && res.ptr == last;
  }
  if (ok)
    *ok = good;
  return good ? value : T(0);
}

template <typename T> T parseFloat(const std::string& s, bool* ok)
{
  const char* first;
  const char* last;
  T value = 0;
  bool good = trimmedRange(s, first, last);
  if (good && *first == '+')
    ++first;
  if (good)
  {
    auto res = std::from_chars(first, last, value);
    good = res.ec == std::errc() && res.ptr == last;
  }
  if (ok)
    *ok = good;
  return good ? value : T(0);
}
} // namespace

SbString::SbString(const char* str)
  : m_str(str ? str : "")
{
}

SbString::SbString(const char* str, int start, int end)
{
  if (!str || start < 0 || end < start)
    return;
  const int len = static_cast<int>(std::strlen(str));
  if (start >= len)
    return;
  end = std::min(end, len - 1);
  m_str.assign(str + start, static_cast<size_t>(end - start + 1));
}

SbString::SbString(const std::string& str)
  : m_str(str)
{
}

SbString::SbString(std::string&& str)
  : m_str(std::move(str))
{
}

SbString::SbString(const wchar_t* str)
  : m_str(str ? fromWide(str, std::wcslen(str)) : std::string())
{
}

SbString::SbString(const std::wstring& str)
  : m_str(fromWide(str.data(), str.size()))
{
}

SbString::SbString(int digits)
  : m_str(std::to_string(digits))
{
}

std::wstring SbString::toStdWString() const
{
  return toWide(m_str);
}

bool SbString::isUnicode() const
{
  return std::any_of(m_str.begin(), m_str.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

uint32_t SbString::hash(const char* str)
{
  // FNV-1a: stable across runs and platforms.
  uint32_t h = 2166136261u;
  for (const char* p = str ? str : ""; *p; ++p)
    h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

uint32_t SbString::hash() const
{
  return hash(m_str.c_str());
}

void SbString::makeEmpty(bool freeOld)
{
  if (freeOld)
    std::string().swap(m_str);
  else
    m_str.clear();
}

int SbString::sprintf(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = vsprintf(format, args);
  va_end(args);
  return n;
}

int SbString::vsprintf(const char* format, va_list args)
{
  if (!format)
  {
    m_str.clear();
    return 0;
  }
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0)
  {
    m_str.clear();
    return 0;
  }
  std::vector<char> buf(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  m_str.assign(buf.data(), static_cast<size_t>(needed));
  return needed;
}

SbString& SbString::setNum(int n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(unsigned int n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(long n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(unsigned long n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(long long n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(unsigned long long n, int base) { m_str = integerText(n, base); return *this; }
SbString& SbString::setNum(float n) { m_str = floatText(n); return *this; }
SbString& SbString::setNum(double n) { m_str = floatText(n); return *this; }

SbString SbString::toString_l(double value, const char* format)
{
  // The "C" locale is made current for this thread only while formatting, so the decimal
  // point is '.' whatever setlocale() chose, without disturbing other threads.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const locale_t previous = uselocale(cLocale);
  SbString out;
  out.sprintf(format ? format : "%g", value);
  uselocale(previous);
  return out;
}

int SbString::toInt(bool* ok) const { return parseInteger<int>(m_str, ok); }
unsigned int SbString::toUInt(bool* ok) const { return parseInteger<unsigned int>(m_str, ok); }
long SbString::toLong(bool* ok) const { return parseInteger<long>(m_str, ok); }
unsigned long SbString::toULong(bool* ok) const { return parseInteger<unsigned long>(m_str, ok); }
long long SbString::toLongLong(bool* ok) const { return parseInteger<long long>(m_str, ok); }
// from_chars always reads the "C" form, so both families share one parser.
float SbString::toFloat(bool* ok) const { return parseFloat<float>(m_str, ok); }
double SbString::toDouble(bool* ok) const { return parseFloat<double>(m_str, ok); }
float SbString::toFloat_l(bool* ok) const { return parseFloat<float>(m_str, ok); }
double SbString::toDouble_l(bool* ok) const { return parseFloat<double>(m_str, ok); }

SbString SbString::upper() const
{
  std::string r(m_str);
  std::transform(r.begin(), r.end(), r.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return SbString(std::move(r));
}

SbString SbString::lower() const
{
  std::string r(m_str);
  std::transform(r.begin(), r.end(), r.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return SbString(std::move(r));
}

SbString SbString::trim() const
{
  const char* first;
  const char* last;
  if (!trimmedRange(m_str, first, last))
    return SbString();
  return SbString(std::string(first, last));
}

bool SbString::isSpace(char c)
{
  return isBlank(c);
}

bool SbString::isSpace(wchar_t c)
{
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool SbString::isDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool SbString::isDigit(wchar_t c)
{
  return c >= L'0' && c <= L'9';
}

int SbString::find(const SbString& str, int start) const
{
  if (start < 0)
    start = 0;
  const size_t pos = m_str.find(str.m_str, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int SbString::rfind(const SbString& str) const
{
  const size_t pos = m_str.rfind(str.m_str);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

bool SbString::startsWith(const SbString& prefix) const
{
  return m_str.compare(0, prefix.m_str.size(), prefix.m_str) == 0;
}

bool SbString::endsWith(const SbString& suffix) const
{
  return m_str.size() >= suffix.m_str.size() &&
         m_str.compare(m_str.size() - suffix.m_str.size(), suffix.m_str.size(), suffix.m_str) == 0;
}

SbString SbString::getSubString(int startChar, int endChar) const
{
  const int len = getLength();
  if (endChar < 0 || endChar >= len)
    endChar = len - 1;
  if (startChar < 0)
    startChar = 0;
  if (startChar > endChar)
    return SbString();
  return SbString(m_str.substr(static_cast<size_t>(startChar), static_cast<size_t>(endChar - startChar + 1)));
}

void SbString::deleteSubString(int startChar, int endChar)
{
  const int len = getLength();
  if (endChar < 0 || endChar >= len)
    endChar = len - 1;
  if (startChar < 0)
    startChar = 0;
  if (startChar > endChar)
    return;
  m_str.erase(static_cast<size_t>(startChar), static_cast<size_t>(endChar - startChar + 1));
}

SbString SbString::left(int n) const
{
  return n <= 0 ? SbString() : getSubString(0, n - 1);
}

SbString SbString::right(int n) const
{
  const int len = getLength();
  return n <= 0 ? SbString() : getSubString(std::max(0, len - n));
}

int SbString::replace(const SbString& what, const SbString& by)
{
  if (what.m_str.empty())
    return 0;
  int count = 0;
  for (size_t pos = m_str.find(what.m_str); pos != std::string::npos; pos = m_str.find(what.m_str, pos + by.m_str.size()))
  {
    m_str.replace(pos, what.m_str.size(), by.m_str);
    ++count;
  }
  return count;
}

SbString& SbString::operator=(const char* str)
{
  m_str = str ? str : "";
  return *this;
}

SbString& SbString::operator+=(const char* str)
{
  if (str)
    m_str += str;
  return *this;
}

SbString& SbString::operator+=(const SbString& str)
{
  m_str += str.m_str;
  return *this;
}

SbString& SbString::operator+=(const std::string& str)
{
  m_str += str;
  return *this;
}

SbString& SbString::operator+=(char c)
{
  m_str += c;
  return *this;
}

std::ostream& operator<<(std::ostream& os, const SbString& str)
{
  return os << str.toStdString();
}

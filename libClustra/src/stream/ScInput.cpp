#include <Clustra/ScClustra.h>
#include <Clustra/ScInput.h>
#include <Clustra/ScLog.h>

#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

namespace
{
bool processIsBinary() { return ClustraInstance ? ClustraInstance->isBinary() : true; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return c - 'A' + 10;
}

// Characters after which a leading 0 is the number zero.
bool endsZero(char c, bool isSigned)
{
  return c == ',' || c == ']' || c == '}' || c == '\0' || SbString::isSpace(c) || (isSigned && c == '.');
}

// Longest text of a real number, terminator included.
const int REAL_TEXT_SIZE = 40;

// The characters read for one integer token, so that a token without digits can be given back.
class IntegerToken
{
public:
  explicit IntegerToken(ScInput& in) : m_in(in) {}

  bool take(char& c)
  {
    if (!m_in.get(c))
      return false;
    m_taken.push_back(c);
    return true;
  }

  SbBool unread()
  {
    for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it)
      m_in.putBack(*it);
    return FALSE;
  }

  // Adds the run of digits below 'base' (8 or 10) that starts with 'c' to 'result', reading on
  // into 'c'; the character that ends the run is consumed. Returns the number of digits.
  template <typename U>
  int accumulate(U& result, char& c, unsigned base)
  {
    int digits = 0;
    bool more = true;
    while (more && c >= '0' && static_cast<unsigned>(c - '0') < base)
    {
      result = static_cast<U>(result * base + static_cast<unsigned>(c - '0'));
      ++digits;
      more = take(c);
    }
    return digits;
  }

private:
  ScInput& m_in;
  std::vector<char> m_taken;
};
} // namespace

ScInput::ScInput() : m_binary(processIsBinary()) {}

ScInput::~ScInput() = default;

void ScInput::setBuffer(const void* buffer, size_t size)
{
  SoInput::setBuffer(buffer, size);
  m_binary = processIsBinary();
}

void ScInput::setFilePointer(FILE*) { ClustraLog.postError("ScInput cannot be used to read in files."); }

SbBool ScInput::get(char& c) { return SoInput::get(c); }

void ScInput::putBack(char c) { SoInput::putBack(c); }

// The stream has no header line: blanks and '#' comments are skipped here, not by the core.
SbBool ScInput::skipWhiteSpace()
{
  beginToken();
  if (m_binary)
    return TRUE;
  char c;
  while (get(c))
  {
    if (c == '#')
    {
      while (get(c) && c != '\n')
      {
      }
      continue;
    }
    if (!SbString::isSpace(c))
    {
      putBack(c);
      break;
    }
  }
  return TRUE;
}

const char* ScInput::takeBytes(size_t n)
{
  const size_t pos = getBufferPosition();
  const size_t length = getBufferLength();
  if (pos > length || n > length - pos)
    return nullptr;
  setBufferPosition(pos + n);
  return getBufferStart() + pos;
}

const char* ScInput::getBuf() { return getBufferStart(); }

const char* ScInput::getCurBuf()
{
  return getBufferPosition() < getBufferLength() ? getBufferStart() + getBufferPosition() : nullptr;
}

size_t ScInput::getBufSize() { return getBufferLength(); }

// Binary value of `Stored` width (the stream's width), narrowed to T.
template <typename T, typename Stored>
SbBool ScInput::readBinaryValue(T& value)
{
  const char* bytes = takeBytes(sizeof(Stored));
  if (!bytes)
    return FALSE;
  Stored stored;
  std::memcpy(&stored, bytes, sizeof(Stored));
  value = static_cast<T>(stored);
  return TRUE;
}

template <typename T>
SbBool ScInput::readBinaryElements(T* a, int n)
{
  if (!skipWhiteSpace() || n < 0 || (n > 0 && !a))
    return FALSE;
  for (int i = 0; i < n; ++i)
  {
    beginToken();
    const char* bytes = takeBytes(sizeof(T));
    if (!bytes)
      return FALSE;
    std::memcpy(a + i, bytes, sizeof(T));
  }
  return TRUE;
}

SbBool ScInput::read(char& c)
{
  if (!skipWhiteSpace())
    return FALSE;
  beginToken();
  return get(c);
}

SbBool ScInput::readByte(char& c)
{
  if (!skipWhiteSpace())
    return FALSE;
  if (m_binary)
    return readBinaryValue<char, char>(c);
  int v;
  if (!readInteger(v))
    return FALSE;
  c = static_cast<char>(v);
  return TRUE;
}

SbBool ScInput::readByte(unsigned char& c)
{
  if (!skipWhiteSpace())
    return FALSE;
  if (m_binary)
    return readBinaryValue<unsigned char, unsigned char>(c);
  unsigned int v;
  if (!readUnsignedInteger(v))
    return FALSE;
  c = static_cast<unsigned char>(v);
  return TRUE;
}

SbBool ScInput::read(bool& b)
{
  int v;
  if (!read(v))
  {
    b = false;
    return FALSE;
  }
  b = v != 0;
  return TRUE;
}

SbBool ScInput::read(int& i)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<int, int32_t>(i) : readInteger(i);
}

SbBool ScInput::read(long& l)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<long, int64_t>(l) : readInteger(l);
}

SbBool ScInput::read(unsigned int& i)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<unsigned int, uint32_t>(i) : readUnsignedInteger(i);
}

SbBool ScInput::read(unsigned long& l)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<unsigned long, uint64_t>(l) : readUnsignedInteger(l);
}

SbBool ScInput::read(short& s)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<short, int32_t>(s) : readShort(s);
}

SbBool ScInput::read(unsigned short& s)
{
  if (!skipWhiteSpace())
    return FALSE;
  if (m_binary)
    return readBinaryValue<unsigned short, uint32_t>(s);
  unsigned int v;
  if (!readUnsignedInteger(v))
    return FALSE;
  s = static_cast<unsigned short>(v);
  return TRUE;
}

SbBool ScInput::read(float& f)
{
  if (!skipWhiteSpace())
    return FALSE;
  if (m_binary)
    return readBinaryValue<float, float>(f);
  double d;
  if (!readReal(d))
    return FALSE;
  f = static_cast<float>(d);
  return TRUE;
}

SbBool ScInput::read(double& d)
{
  if (!skipWhiteSpace())
    return FALSE;
  return m_binary ? readBinaryValue<double, double>(d) : readReal(d);
}

SbBool ScInput::read(void*& p)
{
  double d;
  if (!read(d))
    return FALSE;
  std::memcpy(&p, &d, sizeof(p));
  return TRUE;
}

SbBool ScInput::readBinaryArray(unsigned char* a, int n) { return readBinaryElements(a, n); }
SbBool ScInput::readBinaryArray(int* a, int n) { return readBinaryElements(a, n); }
SbBool ScInput::readBinaryArray(long* a, int n) { return readBinaryElements(a, n); }
SbBool ScInput::readBinaryArray(float* a, int n) { return readBinaryElements(a, n); }
SbBool ScInput::readBinaryArray(short* a, int n) { return readBinaryElements(a, n); }
SbBool ScInput::readBinaryArray(double* a, int n) { return readBinaryElements(a, n); }

SbBool ScInput::readHex(unsigned int& v)
{
  SbString token;
  if (!read(token))
    return FALSE;
  bool ok = false;
  const unsigned long value = token.toULong(&ok);
  if (!ok)
    return FALSE;
  v = static_cast<unsigned int>(value);
  return TRUE;
}

SbBool ScInput::read(SbString& s)
{
  if (!skipWhiteSpace())
    return FALSE;
  beginToken();
  return m_binary ? readBinaryString(s) : readStringText(s);
}

SbBool ScInput::readBinaryString(SbString& s)
{
  int32_t count;
  if (!readBinaryValue<int32_t, int32_t>(count))
    return FALSE;
  if (count >= 0)
  {
    const char* bytes = takeBytes(static_cast<size_t>(count));
    if (!bytes)
      return FALSE;
    s = SbString(std::string(bytes, static_cast<size_t>(count)));
    return TRUE;
  }
  if (!m_acceptStringParts)
    return FALSE;
  // A text sent in parts: -count parts, each a length and its bytes.
  std::string text;
  for (int64_t part = 0; part < -static_cast<int64_t>(count); ++part)
  {
    beginToken();
    int32_t length;
    if (!readBinaryValue<int32_t, int32_t>(length) || length < 0)
      return FALSE;
    const char* bytes = takeBytes(static_cast<size_t>(length));
    if (!bytes)
      return FALSE;
    text.append(bytes, static_cast<size_t>(length));
  }
  s = SbString(text);
  return TRUE;
}

SbBool ScInput::readStringText(SbString& s)
{
  std::string text;
  char c;
  if (!get(c))
    return FALSE;
  const bool quoted = c == '"';
  if (!quoted)
    putBack(c);
  while (get(c))
  {
    if (quoted)
    {
      if (c == '"')
        break;
      if (c == '\\')
      {
        char next;
        if (!get(next))
        {
          text += '\\';
          break;
        }
        if (next != '"')
        {
          putBack(next);
          text += '\\';
          continue;
        }
        char after;
        const bool hasAfter = get(after);
        if (hasAfter && after != '\n')
        {
          // An escaped quote.
          text += '"';
          putBack(after);
          continue;
        }
        // A backslash before the closing quote at a line end: the quote ends the string.
        if (hasAfter)
          putBack(after);
        putBack(next);
        text += '\\';
        continue;
      }
      text += c;
    }
    else
    {
      if (SbString::isSpace(c) || c == '{' || c == '}' || c == '[' || c == ']')
      {
        putBack(c);
        break;
      }
      text += c;
    }
  }
  s = SbString(text);
  return TRUE;
}

SbBool ScInput::read(SbName& name, SbBool validIdent) { return readNameCommon(name, validIdent, false); }

SbBool ScInput::readBitMask(SbName& name, SbBool validIdent) { return readNameCommon(name, validIdent, true); }

SbBool ScInput::readNameCommon(SbName& name, SbBool validIdent, bool bitMask)
{
  if (!skipWhiteSpace())
    return FALSE;
  beginToken();
  if (m_binary || !validIdent)
  {
    SbString s;
    if (!(m_binary ? readBinaryString(s) : readStringText(s)))
      return FALSE;
    name = SbName(s);
    return !validIdent || s.getLength() > 0;
  }
  std::string ident;
  char c;
  if (!get(c))
    return FALSE;
  if (!SbName::isIdentStartChar(c))
  {
    putBack(c);
    return FALSE;
  }
  ident += c;
  while (get(c))
  {
    if (!SbName::isIdentChar(c) || (bitMask && c == ')'))
    {
      putBack(c);
      break;
    }
    if (m_identifierLimit == 0 || static_cast<int>(ident.size()) < m_identifierLimit)
      ident += c;
  }
  name = SbName(ident.c_str());
  return TRUE;
}

int ScInput::readDigits(char* out, int capacity)
{
  int count = 0;
  char c;
  while (count < capacity && get(c))
  {
    if (!SbString::isDigit(c))
    {
      putBack(c);
      break;
    }
    out[count++] = c;
  }
  return count;
}

int ScInput::readHexDigits(char* out, int capacity)
{
  int count = 0;
  char c;
  while (count < capacity && get(c))
  {
    if (!isHexDigit(c))
    {
      putBack(c);
      break;
    }
    out[count++] = c;
  }
  return count;
}

int ScInput::readChar(char* out, char wanted)
{
  char c;
  if (!get(c))
    return 0;
  if (c != wanted)
  {
    putBack(c);
    return 0;
  }
  out[0] = c;
  return 1;
}

// Integer token: optional sign (signed only), "0x" hexadecimal, 0-prefixed octal or decimal.
// The character that ends the number is consumed; a token without digits is un-read.
template <typename T>
SbBool ScInput::parseSigned(T& value)
{
  beginToken();
  IntegerToken token(*this);
  char c;
  if (!token.take(c))
    return FALSE;
  // Accumulated without sign, so an overflow wraps.
  std::make_unsigned_t<T> result = 0;
  bool negative = false;
  if (c == '0')
  {
    char d;
    if (!token.take(d) || endsZero(d, true))
    {
      value = 0;
      return TRUE;
    }
    int digits = 0;
    if (d == 'x' || d == 'X')
    {
      char h;
      while (token.take(h) && isHexDigit(h))
      {
        result = static_cast<decltype(result)>(result * 16u + static_cast<unsigned>(hexValue(h)));
        ++digits;
      }
    }
    else
      digits = token.accumulate(result, d, 8);
    if (digits == 0)
      return token.unread();
    value = static_cast<T>(result);
    return TRUE;
  }
  if (c == '-' || c == '+')
  {
    negative = c == '-';
    if (!token.take(c))
      return token.unread();
  }
  if (token.accumulate(result, c, 10) == 0)
    return token.unread();
  value = static_cast<T>(negative ? static_cast<decltype(result)>(0u - result) : result);
  return TRUE;
}

template <typename T>
SbBool ScInput::parseUnsigned(T& value, bool putBackAfterHex)
{
  beginToken();
  IntegerToken token(*this);
  char c;
  if (!token.take(c))
    return FALSE;
  T result = 0;
  int digits = 0;
  if (c == '0')
  {
    char d;
    if (!token.take(d) || endsZero(d, false))
    {
      value = 0;
      return TRUE;
    }
    if (d == 'x' || d == 'X')
    {
      char h;
      bool more;
      while ((more = token.take(h)) && isHexDigit(h))
      {
        result = static_cast<T>(result * 16 + static_cast<unsigned>(hexValue(h)));
        ++digits;
      }
      if (digits == 0)
        return token.unread();
      if (putBackAfterHex && more)
        putBack(h);
      value = result;
      return TRUE;
    }
    if (token.accumulate(result, d, 8) == 0)
      return token.unread();
    value = result;
    return TRUE;
  }
  if (token.accumulate(result, c, 10) == 0)
    return token.unread();
  value = result;
  return TRUE;
}

SbBool ScInput::readInteger(int& v) { return parseSigned(v); }
SbBool ScInput::readInteger(long& v) { return parseSigned(v); }
SbBool ScInput::readShort(short& v) { return parseSigned(v); }
SbBool ScInput::readUnsignedInteger(unsigned int& v) { return parseUnsigned(v, true); }
SbBool ScInput::readUnsignedInteger(unsigned long& v) { return parseUnsigned(v, false); }

SbBool ScInput::readReal(double& v)
{
  beginToken();
  // Gathered without bound so a long token is consumed whole; only a text that fits is a number.
  std::vector<char> text(1024);
  size_t n = 0;
  auto room = [&]() {
    if (text.size() - n < 512)
      text.resize(text.size() * 2);
  };
  n += static_cast<size_t>(readChar(text.data() + n, '-'));
  if (n == 0)
    n += static_cast<size_t>(readChar(text.data() + n, '+'));
  bool seen = false;
  int digits;
  do
  {
    room();
    digits = readDigits(text.data() + n, 511);
    n += static_cast<size_t>(digits);
    seen = seen || digits > 0;
  } while (digits == 511);
  if (readChar(text.data() + n, '.'))
  {
    ++n;
    do
    {
      room();
      digits = readDigits(text.data() + n, 511);
      n += static_cast<size_t>(digits);
      seen = seen || digits > 0;
    } while (digits == 511);
  }
  if (!seen)
    return FALSE;
  if (readChar(text.data() + n, 'e') || readChar(text.data() + n, 'E'))
  {
    ++n;
    if (readChar(text.data() + n, '-') || readChar(text.data() + n, '+'))
      ++n;
    bool exponent = false;
    do
    {
      room();
      digits = readDigits(text.data() + n, 511);
      n += static_cast<size_t>(digits);
      exponent = exponent || digits > 0;
    } while (digits == 511);
    if (!exponent)
      return FALSE;
  }
  if (n >= REAL_TEXT_SIZE)
    return FALSE;
  text[n] = '\0';
  bool ok = false;
  const double value = SbString(text.data()).toDouble_l(&ok);
  if (!ok)
    return FALSE;
  v = value;
  return TRUE;
}

#include <Clustra/ScClustra.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScOutput.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
bool processIsBinary() { return ClustraInstance ? ClustraInstance->isBinary() : true; }
} // namespace

ScOutput::ScOutput() : m_binary(processIsBinary()) {}

ScOutput::~ScOutput() = default;

void ScOutput::setFilePointer(FILE*) { ClustraLog.postError("ScOutput cannot be used to write in files."); }

void ScOutput::writeBytes(const void* data, size_t n, bool)
{
  // A refused room request drops the value.
  if (!makeRoomInBuf(n))
    return;
  const char* bytes = static_cast<const char*>(data);
  for (size_t i = 0; i < n; ++i)
    SoOutput::write(bytes[i]);
}

template <typename Stored>
void ScOutput::writeBinaryValue(Stored value)
{
  writeBytes(&value, sizeof(Stored), false);
}

void ScOutput::writeFormatted(const char* format, ...)
{
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  write(static_cast<const char*>(text));
}

void ScOutput::write(char c) { writeBytes(&c, 1, false); }

void ScOutput::write(unsigned char c)
{
  if (m_binary)
    write(static_cast<char>(c));
  else
    write(static_cast<unsigned int>(c));
}

void ScOutput::write(bool b) { write(static_cast<int>(b ? 1 : 0)); }

void ScOutput::write(int i)
{
  if (m_binary)
    writeBinaryValue<int32_t>(i);
  else
    writeFormatted("%d", i);
}

void ScOutput::write(unsigned int i)
{
  if (m_binary)
    writeBinaryValue<uint32_t>(i);
  else
    writeFormatted("%#x", i);
}

void ScOutput::write(short s)
{
  if (m_binary)
    writeBinaryValue<int32_t>(s);
  else
    writeFormatted("%d", static_cast<int>(s));
}

void ScOutput::write(unsigned short s)
{
  if (m_binary)
    writeBinaryValue<uint32_t>(s);
  else
    writeFormatted("%#x", static_cast<unsigned int>(s));
}

void ScOutput::write(long l)
{
  if (m_binary)
    writeBinaryValue<int64_t>(l);
  else
    writeFormatted("0x%lx", static_cast<unsigned long>(l));
}

void ScOutput::write(unsigned long l)
{
  if (m_binary)
    writeBinaryValue<uint64_t>(l);
  else
    writeFormatted("0x%lx", l);
}

void ScOutput::write(float f)
{
  if (m_binary)
    writeBinaryValue<float>(f);
  else
    writeFormatted(getFloatsFormatString(), static_cast<double>(std::isnan(f) ? 0.0f : f));
}

void ScOutput::write(double d)
{
  if (m_binary)
    writeBinaryValue<double>(d);
  else
    writeFormatted(getDoublesFormatString(), std::isnan(d) ? 0.0 : d);
}

void ScOutput::write(void* p)
{
  double bits;
  static_assert(sizeof(bits) == sizeof(p), "a pointer travels as a double's 64 bits");
  std::memcpy(&bits, &p, sizeof(bits));
  write(bits);
}

void ScOutput::trimText(const char*& s, size_t& n)
{
  while (n >= 2 && s[0] == ' ' && s[1] == ' ')
  {
    ++s;
    --n;
  }
  while (n > 0 && s[n - 1] == ' ')
    --n;
}

void ScOutput::writeText(const char* s, size_t n)
{
  if (m_binary)
  {
    if (!makeRoomInBuf(4 + n))
      return;
    writeBinaryValue<int32_t>(static_cast<int32_t>(n));
    writeBytes(s, n, false);
    return;
  }
  trimText(s, n);
  if (n > 0)
    writeBytes(s, n, true);
}

void ScOutput::write(const char* s)
{
  if (!s)
    s = "";
  writeText(s, std::strlen(s));
}

void ScOutput::writeString(const char* s)
{
  if (!s)
    s = "";
  if (m_binary)
  {
    write(s);
    return;
  }
  write('"');
  for (const char* c = s; *c; ++c)
  {
    if (*c == '"')
    {
      write('\\');
      write('"');
      if (c[1] == '\n')
        write(' ');
    }
    else
      write(*c);
  }
  write('"');
}

void ScOutput::write(const SbString& s) { writeString(s.toLatin1()); }

void ScOutput::write(const SbName& n) { writeString(n.getString()); }

void ScOutput::writeBinaryArray(unsigned char* a, int n)
{
  for (int i = 0; i < n; ++i)
    write(a[i]);
}

void ScOutput::writeBinaryArray(int* a, int n)
{
  for (int i = 0; i < n; ++i)
    write(a[i]);
}

void ScOutput::writeBinaryArray(long* a, int n)
{
  for (int i = 0; i < n; ++i)
    write(a[i]);
}

void ScOutput::writeBinaryArray(float* a, int n)
{
  for (int i = 0; i < n; ++i)
    write(a[i]);
}

void ScOutput::writeBinaryArray(double* a, int n)
{
  for (int i = 0; i < n; ++i)
    write(a[i]);
}

void ScOutput::writeBinaryArray(short* a, int n)
{
  for (int i = 0; i < n; ++i)
  {
    if (m_binary)
      writeBinaryValue<int16_t>(a[i]);
    else
      writeFormatted("%d", static_cast<int>(a[i]));
  }
}

void ScOutput::reset() { write(' '); }

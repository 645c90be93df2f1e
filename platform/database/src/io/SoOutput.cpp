#include <Quillon/SoOutput.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

SoOutput::SoOutput() : m_header(getDefaultASCIIHeader()) {}

SoOutput::~SoOutput()
{
  closeFile();
}

SbBool SoOutput::openFile(const char* fileName)
{
  closeFile();
  m_file = std::fopen(fileName, "w");
  m_ownsFile = m_file != nullptr;
  m_toBuffer = false;
  return m_file != nullptr;
}

void SoOutput::closeFile()
{
  if (m_file && m_ownsFile)
    std::fclose(m_file);
  m_file = nullptr;
  m_ownsFile = false;
  m_headerWritten = false;
  resetReferences();
}

void SoOutput::setFilePointer(FILE* fp)
{
  closeFile();
  m_file = fp;
  m_toBuffer = false;
}

void SoOutput::setBuffer(void* buffer, size_t initSize, SoOutputReallocCB* reallocFunc, int32_t offset)
{
  closeFile();
  m_buffer = buffer;
  m_bufferCapacity = initSize;
  m_bufferSize = offset > 0 ? static_cast<size_t>(offset) : 0;
  m_realloc = reallocFunc;
  m_toBuffer = true;
}

SbBool SoOutput::getBuffer(void*& buffer, size_t& size) const
{
  if (!m_toBuffer)
    return FALSE;
  buffer = m_buffer;
  size = m_bufferSize;
  return TRUE;
}

void SoOutput::resetBuffer()
{
  m_bufferSize = 0;
  m_internal.clear();
  m_headerWritten = false;
}

SbString SoOutput::getString() const
{
  if (m_toBuffer)
    return SbString(std::string(static_cast<const char*>(m_buffer), m_bufferSize));
  return SbString(m_internal);
}

SbBool SoOutput::makeRoomInBuf(size_t bytes)
{
  if (!m_toBuffer || m_bufferSize + bytes + 1 <= m_bufferCapacity)
    return TRUE;
  if (!m_realloc)
    return FALSE;
  const size_t capacity = std::max(m_bufferCapacity * 2, m_bufferSize + bytes + 1);
  void* grown = m_realloc(m_buffer, capacity);
  if (!grown)
    return FALSE;
  m_buffer = grown;
  m_bufferCapacity = capacity;
  return TRUE;
}

void SoOutput::writeBytes(const char* data, size_t size)
{
  if (m_stage == COUNT_REFS)
    return;
  if (m_file)
  {
    std::fwrite(data, 1, size, m_file);
    return;
  }
  if (!m_toBuffer)
  {
    m_internal.append(data, size);
    return;
  }
  // Keep room for a terminating zero so that callers may read the buffer as text.
  if (!makeRoomInBuf(size))
    return;
  std::memcpy(static_cast<char*>(m_buffer) + m_bufferSize, data, size);
  m_bufferSize += size;
  static_cast<char*>(m_buffer)[m_bufferSize] = '\0';
}

void SoOutput::writeHeader()
{
  if (m_headerWritten)
    return;
  m_headerWritten = true;
  write(m_header);
  write("\n\n");
}

void SoOutput::write(char c) { writeBytes(&c, 1); }
void SoOutput::write(const char* s) { writeBytes(s, std::strlen(s)); }
void SoOutput::write(const SbString& s) { writeBytes(s.getString(), static_cast<size_t>(s.getLength())); }
void SoOutput::write(const SbName& n) { write(n.getString()); }

void SoOutput::write(int i)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%d", i);
  write(text);
}

void SoOutput::write(unsigned int i)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%u", i);
  write(text);
}

void SoOutput::write(short s) { write(static_cast<int>(s)); }
void SoOutput::write(unsigned short s) { write(static_cast<unsigned int>(s)); }

void SoOutput::write(float f)
{
  // Shortest text that reads back to the same value.
  char text[48];
  for (int precision = 6; precision <= 9; ++precision)
  {
    std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f)
      break;
  }
  write(text);
}

void SoOutput::write(double d)
{
  char text[48];
  for (int precision = 6; precision <= 17; ++precision)
  {
    std::snprintf(text, sizeof(text), "%.*g", precision, d);
    if (std::strtod(text, nullptr) == d)
      break;
  }
  write(text);
}

void SoOutput::indent()
{
  for (int i = 0; i < m_indent; ++i)
    write("  ");
}

int SoOutput::getReferenceCount(const SoBase* base) const
{
  auto it = m_refCounts.find(base);
  return it == m_refCounts.end() ? 0 : it->second;
}

SbBool SoOutput::findReference(const SoBase* base, SbName& name) const
{
  auto it = m_defNames.find(base);
  if (it == m_defNames.end())
    return FALSE;
  name = it->second;
  return TRUE;
}

SbName SoOutput::addReference(const SoBase* base, const SbName& name)
{
  SbName defName = name;
  if (defName.isEmpty())
  {
    SbString generated;
    generated.sprintf("_%d", m_autoNameCounter++);
    defName = SbName(generated);
  }
  m_defNames[base] = defName;
  return defName;
}

void SoOutput::resetReferences()
{
  m_refCounts.clear();
  m_defNames.clear();
  m_autoNameCounter = 0;
}

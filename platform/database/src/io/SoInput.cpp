#include <Quillon/SoInput.h>
#include <Quillon/SoReadError.h>
#include <Quillon/misc/SoBase.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace
{
const char* const kHeader = "#Quillon V2.0 ascii";

struct SharedInputState
{
  std::mutex mutex;
  std::vector<SbString> directories;
  std::unordered_map<std::string, std::string> memoryFiles;
  std::vector<std::string> extraHeaders;

  static SharedInputState& get()
  {
    static auto* state = new SharedInputState;
    return *state;
  }
};

bool readDiskFile(const std::string& path, std::string& text)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream content;
  content << file.rdbuf();
  text = content.str();
  return true;
}

bool isAbsolute(const SbString& path)
{
  return path.getLength() > 0 && path[0] == '/';
}
} // namespace

SoInput::SoInput() = default;
SoInput::~SoInput()
{
  releaseReferences();
}

void SoInput::addDirectoryFirst(const char* dirName)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directories.insert(s.directories.begin(), SbString(dirName));
}

void SoInput::addDirectoryLast(const char* dirName)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directories.push_back(SbString(dirName));
}

void SoInput::removeDirectory(const char* dirName)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directories.erase(std::remove(s.directories.begin(), s.directories.end(), SbString(dirName)),
                      s.directories.end());
}

void SoInput::clearDirectories()
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directories.clear();
}

std::vector<SbString> SoInput::getDirectories()
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.directories;
}

void SoInput::addInMemoryTextFile(const SbString& path, const SbString& text)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.memoryFiles[path.toStdString()] = text.toStdString();
}

void SoInput::removeInMemoryTextFile(const SbString& path)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.memoryFiles.erase(path.toStdString());
}

void SoInput::addValidHeader(const SbString& header)
{
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.extraHeaders.push_back(header.toStdString());
}

SbBool SoInput::isValidHeader(const SbString& header)
{
  if (header == kHeader)
    return TRUE;
  SharedInputState& s = SharedInputState::get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::find(s.extraHeaders.begin(), s.extraHeaders.end(), header.toStdString()) != s.extraHeaders.end();
}

SbBool SoInput::readTextFile(const SbString& path, SbString& text)
{
  {
    SharedInputState& s = SharedInputState::get();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.memoryFiles.find(path.toStdString());
    if (it != s.memoryFiles.end())
    {
      text = it->second;
      return TRUE;
    }
  }
  SbString found = findAbsolutePath(path);
  std::string content;
  if (found.isEmpty() || !readDiskFile(found.toStdString(), content))
    return FALSE;
  text = SbString(std::move(content));
  return TRUE;
}

SbString SoInput::findAbsolutePath(const SbString& fileName)
{
  if (fileName.isEmpty())
    return SbString();
  std::ifstream direct(fileName.toStdString());
  if (direct)
    return fileName;
  if (isAbsolute(fileName))
    return SbString();
  for (const SbString& dir : getDirectories())
  {
    SbString candidate = dir;
    if (!candidate.isEmpty() && !candidate.endsWith("/"))
      candidate += "/";
    candidate += fileName;
    std::ifstream file(candidate.toStdString());
    if (file)
      return candidate;
  }
  return SbString();
}

SbBool SoInput::openFile(const char* fileName, SbBool okIfNotFound)
{
  closeFile();
  SbString text;
  if (!readTextFile(SbString(fileName), text))
  {
    if (!okIfNotFound)
      SoReadError::post(this, "Can't open file \"%s\" for reading", fileName ? fileName : "");
    return FALSE;
  }
  m_text = text.toStdString();
  m_fileName = fileName;
  m_open = true;
  return TRUE;
}

void SoInput::closeFile()
{
  m_text.clear();
  m_pos = 0;
  m_line = 1;
  m_fileName = SbString();
  m_header = SbString();
  m_open = false;
  m_headerChecked = false;
  m_headerValid = false;
  releaseReferences();
}

void SoInput::setBuffer(const void* buffer, size_t size)
{
  closeFile();
  if (buffer && size)
    m_text.assign(static_cast<const char*>(buffer), size);
  m_fileName = "<user buffer>";
  m_open = true;
}

SbBool SoInput::checkHeader()
{
  if (m_headerChecked)
    return m_headerValid;
  m_headerChecked = true;
  m_headerValid = true;
  if (m_text.empty() || m_text[0] != '#')
    return TRUE; // text without header: accepted as ascii
  size_t end = m_text.find('\n');
  std::string first = m_text.substr(0, end);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ' || first.back() == '\t'))
    first.pop_back();
  m_header = first;
  if (!isValidHeader(SbString(first)))
  {
    m_headerValid = false;
    SoReadError::post(this, "File does not have a valid header string");
    return FALSE;
  }
  m_pos = end == std::string::npos ? m_text.size() : end + 1;
  m_line = end == std::string::npos ? 1 : 2;
  return TRUE;
}

SbBool SoInput::isValidFile()
{
  return m_open && checkHeader();
}

SbString SoInput::getHeader()
{
  checkHeader();
  return m_header;
}

float SoInput::getQuillonVersion()
{
  return checkHeader() && !m_header.isEmpty() ? 2.0f : 0.0f;
}

SbBool SoInput::get(char& c)
{
  if (m_pos >= m_text.size())
    return FALSE;
  c = m_text[m_pos++];
  if (c == '\n')
    ++m_line;
  return TRUE;
}

void SoInput::putBack(char c)
{
  if (m_pos > 0)
  {
    --m_pos;
    if (c == '\n')
      --m_line;
  }
}

void SoInput::putBack(const char* text)
{
  for (size_t n = std::strlen(text); n > 0; --n)
    putBack(text[n - 1]);
}

SbBool SoInput::skipWhiteSpace()
{
  if (!m_headerChecked && !checkHeader())
    return FALSE;
  while (m_pos < m_text.size())
  {
    char c = m_text[m_pos];
    if (c == '#')
    {
      while (m_pos < m_text.size() && m_text[m_pos] != '\n')
        ++m_pos;
    }
    else if (SbString::isSpace(c))
    {
      if (c == '\n')
        ++m_line;
      ++m_pos;
    }
    else
      break;
  }
  return TRUE;
}

SbBool SoInput::read(char& c)
{
  return skipWhiteSpace() && get(c);
}

SbBool SoInput::read(SbString& s)
{
  if (!skipWhiteSpace() || eof())
    return FALSE;
  std::string value;
  char c;
  get(c);
  if (c == '"')
  {
    while (true)
    {
      if (!get(c))
        return FALSE; // unterminated string
      if (c == '"')
        break;
      if (c == '\\')
      {
        if (!get(c))
          return FALSE;
      }
      value += c;
    }
  }
  else
  {
    value += c;
    while (m_pos < m_text.size() && !SbString::isSpace(m_text[m_pos]) && m_text[m_pos] != '}' &&
           m_text[m_pos] != ']' && m_text[m_pos] != ',')
      value += m_text[m_pos++];
  }
  s = SbString(std::move(value));
  return TRUE;
}

SbBool SoInput::read(SbName& name, SbBool validIdent)
{
  if (!skipWhiteSpace() || eof())
    return FALSE;
  if (!validIdent && m_text[m_pos] == '"')
  {
    SbString s;
    if (!read(s))
      return FALSE;
    name = SbName(s);
    return TRUE;
  }
  std::string value;
  const char first = m_text[m_pos];
  if (!(validIdent ? SbName::isIdentStartChar(first) : SbName::isBaseNameStartChar(first)))
  {
    // A single punctuation character is a name of its own ("{", "}", "[", ...).
    if (validIdent)
      return FALSE;
    name = SbName(std::string(1, first));
    ++m_pos;
    return TRUE;
  }
  while (m_pos < m_text.size() &&
         (validIdent ? SbName::isIdentChar(m_text[m_pos]) : SbName::isBaseNameChar(m_text[m_pos])))
    value += m_text[m_pos++];
  name = SbName(value);
  return TRUE;
}

SbBool SoInput::readNumberToken(std::string& token)
{
  if (!skipWhiteSpace() || eof())
    return FALSE;
  token.clear();
  while (m_pos < m_text.size())
  {
    char c = m_text[m_pos];
    if (SbString::isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == 'x' ||
        c == 'X' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'n' || c == 'i' || c == 'N' ||
        c == 'I')
      token += m_text[m_pos++];
    else
      break;
  }
  return !token.empty();
}

template <typename T>
SbBool SoInput::readIntegral(T& value)
{
  const size_t start = m_pos;
  std::string token;
  if (!readNumberToken(token))
    return FALSE;
  errno = 0;
  char* end = nullptr;
  bool ok;
  if (std::numeric_limits<T>::is_signed)
  {
    long long v = std::strtoll(token.c_str(), &end, 0);
    ok = errno == 0 && v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
         v <= static_cast<long long>(std::numeric_limits<T>::max());
    value = static_cast<T>(v);
  }
  else
  {
    ok = token[0] != '-';
    unsigned long long v = std::strtoull(token.c_str(), &end, 0);
    ok = ok && errno == 0 && v <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    value = static_cast<T>(v);
  }
  if (!ok || !end || *end != '\0')
  {
    m_pos = start;
    return FALSE;
  }
  return TRUE;
}

SbBool SoInput::read(int& i) { return readIntegral(i); }
SbBool SoInput::read(unsigned int& i) { return readIntegral(i); }
SbBool SoInput::read(short& s) { return readIntegral(s); }
SbBool SoInput::read(unsigned short& s) { return readIntegral(s); }

SbBool SoInput::read(double& d)
{
  const size_t start = m_pos;
  std::string token;
  if (!readNumberToken(token))
    return FALSE;
  char* end = nullptr;
  d = std::strtod(token.c_str(), &end);
  if (!end || *end != '\0')
  {
    m_pos = start;
    return FALSE;
  }
  return TRUE;
}

SbBool SoInput::read(float& f)
{
  double d;
  if (!read(d))
    return FALSE;
  f = static_cast<float>(d);
  return TRUE;
}

void SoInput::addReference(const SbName& name, SoBase* base)
{
  // Held so that a later USE never sees an object freed after a failed read.
  base->ref();
  SoBase*& slot = m_references[name.getString()];
  if (slot)
    slot->unref();
  slot = base;
}

void SoInput::releaseReferences()
{
  for (auto& entry : m_references)
    entry.second->unref();
  m_references.clear();
}

SoBase* SoInput::findReference(const SbName& name) const
{
  auto it = m_references.find(name.getString());
  return it == m_references.end() ? nullptr : it->second;
}

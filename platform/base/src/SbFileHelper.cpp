#include <Quillon/SbFileHelper.h>

#include <Quillon/SoPreferences.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

FILE* SbFileHelper::open(const SbString& path, const char* mode)
{
  if (path.isEmpty() || !mode)
    return nullptr;
  return std::fopen(path.getString(), mode);
}

int SbFileHelper::close(FILE* stream)
{
  return stream ? std::fclose(stream) : EOF;
}

bool SbFileHelper::isAccessible(const SbString& path, int mode)
{
  if (path.isEmpty())
  {
    errno = ENOENT;
    return false;
  }
  return ::access(path.getString(), mode) == 0;
}

int64_t SbFileHelper::getFileSize(const SbString& path)
{
  struct stat st;
  if (path.isEmpty() || ::stat(path.getString(), &st) != 0)
    return -1;
  return static_cast<int64_t>(st.st_size);
}

bool SbFileHelper::removeFile(const SbString& path)
{
  return !path.isEmpty() && std::remove(path.getString()) == 0;
}

bool SbFileHelper::createDirectory(const SbString& path)
{
  if (path.isEmpty())
    return false;
  if (::mkdir(path.getString(), 0777) == 0)
    return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.getString(), &st) == 0 && S_ISDIR(st.st_mode);
}

SbString SbFileHelper::getCurrentDirectory()
{
  std::string buf(256, '\0');
  while (::getcwd(&buf[0], buf.size()) == nullptr)
  {
    if (errno != ERANGE)
      return SbString();
    buf.resize(buf.size() * 2);
  }
  return SbString(buf.c_str());
}

bool SbFileHelper::setCurrentDirectory(const SbString& path)
{
  return !path.isEmpty() && ::chdir(path.getString()) == 0;
}

SbString SbFileHelper::getTempFilename(const SbString& dir, const SbString& prefix)
{
  SbString base = dir.isEmpty() ? SbString(".") : dir;
  if (!base.endsWith("/"))
    base += "/";
  std::string templ = (base + prefix + "XXXXXX").toStdString();
  const int fd = ::mkstemp(&templ[0]);
  if (fd < 0)
    return SbString();
  ::close(fd);
  return SbString(templ);
}

SbString SbFileHelper::expandString(const SbString& str)
{
  const std::string& s = str.toStdString();
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size())
  {
    if (s[i] != '$' || i + 1 >= s.size())
    {
      out += s[i++];
      continue;
    }
    const char open = s[i + 1];
    const char close = open == '{' ? '}' : open == '(' ? ')' : '\0';
    size_t nameStart = close ? i + 2 : i + 1;
    size_t nameEnd = nameStart;
    // A name starts like a C identifier, so "$5" stays as written.
    const bool nameStarts = nameStart < s.size() && (std::isalpha(static_cast<unsigned char>(s[nameStart])) || s[nameStart] == '_');
    while (nameStarts && nameEnd < s.size() && (std::isalnum(static_cast<unsigned char>(s[nameEnd])) || s[nameEnd] == '_'))
      ++nameEnd;
    const bool closed = !close || (nameEnd < s.size() && s[nameEnd] == close);
    if (nameEnd == nameStart || !closed)
    {
      out += s[i++];
      continue;
    }
    if (const char* value = SoPreferences::getValue(SbString(s.substr(nameStart, nameEnd - nameStart))))
      out += value;
    i = close ? nameEnd + 1 : nameEnd;
  }
  return SbString(std::move(out));
}

SbString SbFileHelper::toUnixPath(const SbString& path)
{
  std::string s = path.toStdString();
  for (char& c : s)
    if (c == '\\')
      c = '/';
  return SbString(std::move(s));
}

SbString SbFileHelper::getDirName(const SbString& path)
{
  const std::string s = toUnixPath(path).toStdString();
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? SbString() : SbString(s.substr(0, slash + 1));
}

SbString SbFileHelper::getBaseName(const SbString& path)
{
  const std::string s = toUnixPath(path).toStdString();
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? path : SbString(s.substr(slash + 1));
}

SbString SbFileHelper::getExtension(const SbString& path)
{
  const std::string base = getBaseName(path).toStdString();
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? SbString() : SbString(base.substr(dot + 1));
}

std::vector<SbString> SbFileHelper::listFiles(const SbString& directory, const SbString& pattern)
{
  std::vector<SbString> names;
  DIR* dir = ::opendir(directory.isEmpty() ? "." : directory.getString());
  if (!dir)
    return names;
  const char* glob = pattern.isEmpty() ? "*" : pattern.getString();
  while (const dirent* entry = ::readdir(dir))
  {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (::fnmatch(glob, name.c_str(), 0) == 0)
      names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

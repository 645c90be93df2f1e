#include <Clustra/ScLog.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SbThread.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SoPreferences.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

ScLog ClustraLog;

ScLog::LogFilter ScLogInit = 0;
ScLog::LogFilter ScLogConnect = 0;
ScLog::LogFilter ScLogInfo = 0;
ScLog::LogFilter ScLogDebug = 0;
ScLog::LogFilter ScLogNotify = 0;

uint32_t ScLog::filterTypeNameCount = 0;

namespace
{
const ScLog::LogFilter ALL_FILTERS = ~ScLog::LogFilter(0);
const size_t MESSAGE_LIMIT = 1024;

char* copyText(const char* text)
{
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

std::string toLower(const char* text)
{
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}
} // namespace

ScLog::ScLog() : m_logTime(new SbElapsedTime), m_mutex(new SbThreadMutex)
{
  filterTypeNameCount = 0;
  appendName("NONE", 0);
  appendName("ALL", ALL_FILTERS);
}

ScLog::~ScLog()
{
  for (LogFileType* f = m_firstLogFile; f;)
  {
    LogFileType* next = f->nextLogFile;
    if (f->file && f->file != stderr)
      SbFileHelper::close(f->file);
    delete f;
    f = next;
  }
  m_firstLogFile = m_lastLogFile = nullptr;
  for (FilterTypeName* n = m_firstFilterTypeName; n;)
  {
    FilterTypeName* next = n->next;
    delete[] n->name;
    delete n;
    n = next;
  }
  m_firstFilterTypeName = m_lastFilterTypeName = nullptr;
  filterTypeNameCount = 0;
  delete m_logTime;
  m_logTime = nullptr;
  delete m_mutex;
  m_mutex = nullptr;
}

void ScLog::appendName(const char* name, LogFilter type)
{
  FilterTypeName* entry = new FilterTypeName{type, copyText(name), nullptr};
  if (m_lastFilterTypeName)
    m_lastFilterTypeName->next = entry;
  else
    m_firstFilterTypeName = entry;
  m_lastFilterTypeName = entry;
}

void ScLog::firstInit()
{
  if (m_firstInitDone)
    return;
  m_firstInitDone = true;
  registerFilterType("ERROR");
  registerFilterType("WARNING");
}

ScLog::LogFilter ScLog::registerFilterType(const char* name)
{
  const LogFilter known = findFilterType(name);
  if (known != 0 || !name)
    return known;
  SbThreadAutoLock lock(m_mutex);
  // 1 shifted as a signed 32-bit value, then widened with its sign.
  const int32_t bit = static_cast<int32_t>(1u << (filterTypeNameCount % 32));
  const LogFilter type = static_cast<LogFilter>(static_cast<int64_t>(bit));
  appendName(name, type);
  ++filterTypeNameCount;
  loadPreferences();
  return type;
}

ScLog::LogFilter ScLog::findFilterType(const char* name)
{
  firstInit();
  if (!name)
    return 0;
  for (FilterTypeName* n = m_firstFilterTypeName; n; n = n->next)
    if (std::strcmp(n->name, name) == 0)
      return n->type;
  return 0;
}

const char* ScLog::findFilterTypeName(LogFilter type)
{
  firstInit();
  for (FilterTypeName* n = m_firstFilterTypeName; n; n = n->next)
    if (n->type == type)
      return n->name;
  return nullptr;
}

void ScLog::addFilter(LogFilter filter)
{
  firstInit();
  m_logFilter |= filter;
}

void ScLog::removeFilter(LogFilter filter)
{
  firstInit();
  m_logFilter &= ~filter;
}

void ScLog::setFilter(LogFilter filter)
{
  firstInit();
  m_logFilter = filter;
}

ScLog::LogFilter ScLog::getFilter()
{
  firstInit();
  return m_logFilter;
}

bool ScLog::isEnabled(LogFilter type) const
{
  if (type & (ERROR_FILTER | WARNING_FILTER))
    return true;
  return type != 0 && m_logFilter != 0 && (type & m_logFilter) == type;
}

void ScLog::loadPreferences()
{
  const char* filter = SoPreferences::getValue("CLUSTRA_LOG_FILTER");
  if (filter && !std::strstr(filter, "NONE"))
  {
    if (std::strstr(filter, "TIME"))
      m_isLogTime = true;
    if (std::strstr(filter, "THREAD"))
      m_isLogByThread = true;
    if (std::strstr(filter, "FILTER"))
      m_isLogByFilter = true;
    for (FilterTypeName* n = m_firstFilterTypeName; n; n = n->next)
      if (n->type != 0 && std::strstr(filter, n->name))
        m_logFilter |= n->type;
  }
  m_logFile = SbFileHelper::toUnixPath(SoPreferences::getString("CLUSTRA_LOG_PATH", "stderr"));
  if (toLower(m_logFile.getString()) == "stderr")
    m_isLogStdErr = true;
  else if (!m_isLogStdErr && !SbFileHelper::isAccessible(m_logFile, SbFileHelper::WRITE))
  {
    std::fprintf(stderr, "Cannot access to %s\nRedirect output to stderr\n", m_logFile.getString());
    m_isLogStdErr = true;
  }
}

void ScLog::vpost(LogFilter filter, const char* format, va_list args)
{
  if (isEnabled(filter))
    print(filter, format, args);
}

void ScLog::post(LogFilter filter, const char* format, ...)
{
  firstInit();
  va_list args;
  va_start(args, format);
  vpost(filter, format, args);
  va_end(args);
}

void ScLog::post(const char* filterName, const char* format, ...)
{
  const LogFilter filter = findFilterType(filterName);
  va_list args;
  va_start(args, format);
  vpost(filter, format, args);
  va_end(args);
}

void ScLog::postError(const char* format, ...)
{
  firstInit();
  va_list args;
  va_start(args, format);
  print(ERROR_FILTER, format, args);
  va_end(args);
}

void ScLog::printLastError(const char* function)
{
  const int error = errno;
  ClustraLog.postError("%s failed with error %d: %s\n", function, error, std::strerror(error));
}

void ScLog::print(LogFilter filter, const char* format, va_list args)
{
  if (!format)
    return;
  if (!m_mutex)
  {
    // Posted after the logger was destroyed at process exit.
    std::vfprintf(stderr, format, args);
    return;
  }
  char line[MESSAGE_LIMIT];
  int prefix = 0;
  if (m_isLogTime)
    prefix = std::snprintf(line, sizeof(line), "[%.8g]\t[%lld]\t", m_logTime->getElapsed(),
                           static_cast<long long>(SbThread::getCurrentThreadId()));
  if (static_cast<size_t>(prefix) + std::strlen(format) >= MESSAGE_LIMIT)
  {
    std::fputs("ScLog output cannot exceed 1024 bytes.\n", stderr);
    return;
  }
  std::strcpy(line + prefix, format);

  SbThreadAutoLock lock(m_mutex);
  if (m_isLogByFilter && !m_isLogStdErr)
  {
    for (uint32_t i = 0; i <= filterTypeNameCount && i < 64; ++i)
    {
      const LogFilter bit = LogFilter(1) << i;
      if (!(filter & bit))
        continue;
      FILE* file = getLogFile(bit);
      va_list copy;
      va_copy(copy, args);
      std::vfprintf(file, line, copy);
      va_end(copy);
      std::fflush(file);
    }
  }
  else
  {
    FILE* file = getLogFile(ALL_FILTERS);
    std::vfprintf(file, line, args);
    std::fflush(file);
  }
}

FILE* ScLog::getLogFile(LogFilter filter)
{
  if (m_isLogStdErr)
    return stderr;
  const uint64_t thread = SbThread::getCurrentThreadId();
  for (LogFileType* f = m_firstLogFile; f; f = f->nextLogFile)
  {
    if (m_isLogByThread && f->threadId != thread)
      continue;
    if (m_isLogByFilter && (filter & ~f->filter) != 0)
      continue;
    return f->file ? f->file : stderr;
  }
  LogFileType* created = createLogFile(filter);
  if (m_lastLogFile)
    m_lastLogFile->nextLogFile = created;
  else
    m_firstLogFile = created;
  m_lastLogFile = created;
  return created->file ? created->file : stderr;
}

SbString ScLog::getLogFileName(LogFilter filter)
{
  firstInit();
  if (m_isLogStdErr)
    return "stderr";
  const uint64_t thread = SbThread::getCurrentThreadId();
  for (LogFileType* f = m_firstLogFile; f; f = f->nextLogFile)
  {
    if (m_isLogByThread && f->threadId != thread)
      continue;
    if (m_isLogByFilter && (filter & ~f->filter) != 0)
      continue;
    return f->logfilename;
  }
  return SbString();
}

ScLog::LogFileType* ScLog::createLogFile(LogFilter filter)
{
  LogFileType* f = new LogFileType;
  f->nextLogFile = nullptr;
  f->threadId = m_isLogByThread ? SbThread::getCurrentThreadId() : 0;
  f->filter = m_isLogByFilter ? filter : ALL_FILTERS;
  std::string name = std::string(m_logFile.getString()) + "/log_" + std::to_string(getpid());
  if (f->threadId != 0)
    name += "_" + std::to_string(f->threadId);
  if (f->filter != ALL_FILTERS)
  {
    const char* filterName = findFilterTypeName(f->filter);
    name += "_";
    name += filterName ? filterName : "";
  }
  name += ".log";
  f->logfilename = SbString(name.c_str());
  f->file = SbFileHelper::open(f->logfilename, "w");
  return f;
}

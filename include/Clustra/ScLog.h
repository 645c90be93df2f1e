#pragma once
// The cluster library's logger. One object, ClustraLog, exists per process. Messages are posted
// with a filter value (a bit set) and a printf-style format; the filter configuration
// (CLUSTRA_LOG_FILTER) decides what is shown, and CLUSTRA_LOG_PATH whether it goes to standard
// error or to log files created per process, per thread and per filter.

#include <Quillon/SbElapsedTime.h>
#include <Quillon/SbString.h>
#include <Quillon/SbThreadMutex.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>

class ScLog
{
public:
  typedef uint64_t LogFilter;

  ScLog();
  ~ScLog();
  ScLog(const ScLog&) = delete;
  ScLog& operator=(const ScLog&) = delete;

  // The bit of `name`, registering it with the next free bit when it is new.
  LogFilter registerFilterType(const char* name);
  // The bit of a known name, 0 when none.
  LogFilter findFilterType(const char* name);
  // The name of the first entry of that value, null when none.
  const char* findFilterTypeName(LogFilter type);

  void addFilter(LogFilter filter);
  void removeFilter(LogFilter filter);
  void setFilter(LogFilter filter);
  LogFilter getFilter();

  // ERROR and WARNING are always shown; other values when all their bits are enabled.
  bool isEnabled(LogFilter type) const;

  void post(LogFilter filter, const char* format, ...);
  void post(const char* filterName, const char* format, ...);
  void postError(const char* format, ...);
  // "<function> failed with error <errno>: <text>" as an error.
  void printLastError(const char* function);

  FILE* getLogFile(LogFilter filter);
  SbString getLogFileName(LogFilter filter);

  // Values of the two names the logger registers itself.
  static const LogFilter ERROR_FILTER = 1;
  static const LogFilter WARNING_FILTER = 2;

private:
  struct FilterTypeName
  {
    LogFilter type;
    char* name;
    FilterTypeName* next;
  };
  struct LogFileType
  {
    LogFileType* nextLogFile;
    uint64_t threadId;
    LogFilter filter;
    SbString logfilename;
    FILE* file;
  };

  void firstInit();
  void loadPreferences();
  void appendName(const char* name, LogFilter type);
  void vpost(LogFilter filter, const char* format, va_list args);
  void print(LogFilter filter, const char* format, va_list args);
  LogFileType* createLogFile(LogFilter filter);

  LogFilter m_logFilter = 0;
  SbElapsedTime* m_logTime;
  LogFileType* m_firstLogFile = nullptr;
  LogFileType* m_lastLogFile = nullptr;
  bool m_isLogTime = false;
  bool m_isLogByThread = false;
  bool m_isLogByFilter = false;
  bool m_isLogStdErr = false;
  FilterTypeName* m_firstFilterTypeName = nullptr;
  FilterTypeName* m_lastFilterTypeName = nullptr;
  SbThreadMutex* m_mutex;
  SbString m_logFile;
  bool m_firstInitDone = false;

  static uint32_t filterTypeNameCount;
};

// The process-wide logger.
extern ScLog ClustraLog;

// Filter values registered by the process object; every post of the library uses one of them
// (besides ERROR and WARNING).
extern ScLog::LogFilter ScLogInit;
extern ScLog::LogFilter ScLogConnect;
extern ScLog::LogFilter ScLogInfo;
extern ScLog::LogFilter ScLogDebug;
extern ScLog::LogFilter ScLogNotify;

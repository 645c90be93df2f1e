// The cluster log (filters, prefixes, log files) and the cluster errors.
#include "StreamTestUtils.h"

#include <Clustra/ScException.h>
#include <Clustra/ScLog.h>

#include <Quillon/SbFileHelper.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace clustra_test;

namespace
{
// A logger with the process's seven names registered, as the process object does.
struct ProcessLog
{
  ProcessLog()
  {
    init = log.registerFilterType("INIT");
    connect = log.registerFilterType("CONNECT");
    info = log.registerFilterType("INFO");
    debug = log.registerFilterType("DEBUG");
    notify = log.registerFilterType("NOTIFY");
  }
  ScLog log;
  ScLog::LogFilter init, connect, info, debug, notify;
};

std::string readFile(const std::string& path)
{
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string makeTempDir()
{
  char name[] = "/tmp/clustra_log_XXXXXX";
  const char* dir = mkdtemp(name);
  return dir ? dir : "";
}
} // namespace

TEST(ClustraLog, FilterBitsFollowTheRegistrationOrder)
{
  ProcessLog p;
  EXPECT_EQ(p.log.findFilterType("NONE"), 0u);
  EXPECT_EQ(p.log.findFilterType("ALL"), ~ScLog::LogFilter(0));
  EXPECT_EQ(p.log.findFilterType("ERROR"), 1u);
  EXPECT_EQ(p.log.findFilterType("WARNING"), 2u);
  EXPECT_EQ(p.init, 4u);
  EXPECT_EQ(p.connect, 8u);
  EXPECT_EQ(p.info, 16u);
  EXPECT_EQ(p.debug, 32u);
  EXPECT_EQ(p.notify, 64u);
  EXPECT_EQ(p.log.registerFilterType("INFO"), 16u) << "a known name keeps its bit";
  EXPECT_STREQ(p.log.findFilterTypeName(32), "DEBUG");
  EXPECT_EQ(p.log.findFilterTypeName(1u << 20), nullptr);
  EXPECT_EQ(p.log.findFilterType("MISSING"), 0u);

  // The 32nd name takes bit 31 widened with its sign; a 33rd shares bit 0.
  ScLog::LogFilter last = 0;
  for (int i = 7; i < 32; ++i)
    last = p.log.registerFilterType(("N" + std::to_string(i)).c_str());
  EXPECT_EQ(last, 0xFFFFFFFF80000000ULL);
  EXPECT_EQ(p.log.registerFilterType("N32"), 1u);
}

TEST(ClustraLog, OnlyErrorsAndWarningsWithoutAFilter)
{
  ProcessLog p;
  EXPECT_TRUE(p.log.isEnabled(ScLog::ERROR_FILTER));
  EXPECT_TRUE(p.log.isEnabled(ScLog::WARNING_FILTER | p.debug));
  EXPECT_FALSE(p.log.isEnabled(p.debug));
  EXPECT_FALSE(p.log.isEnabled(0));
  testing::internal::CaptureStderr();
  p.log.post(p.info, "hidden %d\n", 1);
  p.log.post(ScLog::WARNING_FILTER, "warned %d\n", 2);
  p.log.postError("failed %s\n", "x");
  p.log.post("UNKNOWN", "never\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warned 2\nfailed x\n");
}

TEST(ClustraLog, TimePrefixAndSelectedFilters)
{
  ScopedPreference filter("CLUSTRA_LOG_FILTER", "DEBUG,TIME");
  ProcessLog p;
  EXPECT_TRUE(p.log.isEnabled(p.debug));
  EXPECT_FALSE(p.log.isEnabled(p.debug | p.info)) << "every bit must be enabled";
  testing::internal::CaptureStderr();
  p.log.post(p.debug, "value %d\n", 12);
  p.log.post(p.info, "hidden\n");
  p.log.post("DEBUG", "by name\n");
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(out, std::regex(R"(\[[0-9.e-]+\]\t\[[0-9]+\]\tvalue 12\n\[[0-9.e-]+\]\t\[[0-9]+\]\tby name\n)")))
      << out;
}

TEST(ClustraLog, NoneDisablesTheWholeValue)
{
  ScopedPreference filter("CLUSTRA_LOG_FILTER", "NONE,DEBUG");
  ProcessLog p;
  EXPECT_EQ(p.log.getFilter(), 0u);
  testing::internal::CaptureStderr();
  p.log.post(p.debug, "hidden\n");
  p.log.postError("error\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error\n");
}

TEST(ClustraLog, FilterOperations)
{
  ProcessLog p;
  p.log.setFilter(p.init | p.info);
  p.log.addFilter(p.debug);
  p.log.removeFilter(p.info);
  EXPECT_EQ(p.log.getFilter(), p.init | p.debug);
}

TEST(ClustraLog, OneFilePerFilterUnderTheLogPath)
{
  const std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  {
    ScopedPreference filter("CLUSTRA_LOG_FILTER", "ALL|FILTER");
    ScopedPreference path("CLUSTRA_LOG_PATH", dir.c_str());
    ProcessLog p;
    p.log.post(p.init | p.debug, "both %s\n", "files");
    p.log.post(p.info, "info only\n");
    const std::string base = dir + "/log_" + std::to_string(getpid());
    EXPECT_EQ(p.log.getLogFileName(p.init).getString(), base + "_INIT.log");
    EXPECT_EQ(readFile(base + "_INIT.log"), "both files\n");
    EXPECT_EQ(readFile(base + "_DEBUG.log"), "both files\n");
    EXPECT_EQ(readFile(base + "_INFO.log"), "info only\n");
    EXPECT_FALSE(SbFileHelper::isAccessible(SbString((base + "_CONNECT.log").c_str())));
    EXPECT_EQ(p.log.getLogFileName(p.connect).getLength(), 0) << "names only files that exist";
  }
  {
    ScopedPreference filter("CLUSTRA_LOG_FILTER", "INFO");
    ScopedPreference path("CLUSTRA_LOG_PATH", dir.c_str());
    ProcessLog p;
    p.log.post(p.info, "single %d\n", 3);
    EXPECT_EQ(readFile(dir + "/log_" + std::to_string(getpid()) + ".log"), "single 3\n");
  }
}

TEST(ClustraLog, StandardErrorInAnyCaseAndForUnwritableDirectories)
{
  {
    ScopedPreference path("CLUSTRA_LOG_PATH", "StdErr");
    ProcessLog p;
    EXPECT_STREQ(p.log.getLogFileName(p.info).getString(), "stderr");
  }
  ScopedPreference path("CLUSTRA_LOG_PATH", "/proc/no/such/dir");
  testing::internal::CaptureStderr();
  ProcessLog p;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot access to /proc/no/such/dir\nRedirect output to stderr\n"), std::string::npos);
  EXPECT_STREQ(p.log.getLogFileName(p.info).getString(), "stderr");
}

TEST(ClustraLog, FormatsOf1024BytesAreRefused)
{
  for (const char* filter : {"", "TIME"})
  {
    ScopedPreference f("CLUSTRA_LOG_FILTER", filter);
    ProcessLog p;
    const std::string format(1030, 'x');
    testing::internal::CaptureStderr();
    p.log.postError(format.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ScLog output cannot exceed 1024 bytes.\n") << filter;
  }
}

TEST(ClustraLog, LastErrorNamesTheFunction)
{
  errno = ENOENT;
  testing::internal::CaptureStderr();
  ClustraLog.printLastError("open");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("open failed with error 2: ") + std::strerror(ENOENT) + "\n");
}

struct ErrCase
{
  int code;
  const char* message;
};

class ClustraErrors : public ::testing::TestWithParam<ErrCase>
{
};

TEST_P(ClustraErrors, MessageOfEachCode) { EXPECT_STREQ(getErr(GetParam().code), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Codes, ClustraErrors,
    ::testing::Values(
        ErrCase{0, "Unknown error"}, ErrCase{42, "Unknown error"}, ErrCase{3, "Unknown error"},
        ErrCase{1, "Connection to Clustra daemon has failed.\nCheck the daemon is running or the connection port is correct."},
        ErrCase{2, "An error occurs while daemon load the clustra configuration."},
        ErrCase{4, "Clustra daemon is unable to find or access znru executable."},
        ErrCase{5, "Clustra daemon is unable to find or access launcher executable."},
        ErrCase{7, "No active configuration can be defined."},
        ErrCase{8, "An error occurs while loading clustra configuration from daemon."},
        ErrCase{9, "Application is unable to connect to Clustra gateway."}));

TEST(ClustraErrorsDisplay, DaemonErrorOnStandardError)
{
  testing::internal::CaptureStderr();
  EXPECT_TRUE(stdDisplayDaemonError(1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Connection to cluster failed. : Connection to Clustra daemon has failed.\nCheck the daemon is running "
            "or the connection port is correct. \n");
}

TEST(ClustraErrorsException, OwnsItsTextAndMapsSystemErrors)
{
  ScException* original = new ScException("link lost", ScException::CONNECTION_CLOSED, 104);
  try
  {
    ScException copy(*original);
    delete original;
    throw copy;
  }
  catch (const ScException& e)
  {
    EXPECT_STREQ(e.description(), "link lost");
    EXPECT_EQ(e.getError(), ScException::CONNECTION_CLOSED);
    EXPECT_EQ(e.getSystemError(), 104);
  }
  EXPECT_EQ(ScException::errorToException(EINTR), ScException::INTERRUPTED_CALL);
  EXPECT_EQ(ScException::errorToException(EBADF), ScException::BAD_HANDLE);
  EXPECT_EQ(ScException::errorToException(ENOMEM), ScException::NOMEM);
  EXPECT_EQ(ScException::errorToException(104), ScException::UNDEFINED_ERROR);
  EXPECT_STREQ(ScException::getLastErrorMsg(ENOENT), std::strerror(ENOENT));
}

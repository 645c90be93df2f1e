#include "utils/Logger.h"

#include <DazeriDodeda/DazeriDodeda.h>

#include <Quillon/SoError.h>
#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace dazeridodeda;

namespace
{

std::vector<std::string> g_posted;

void capture(const SoError* error, void*)
{
  g_posted.push_back(error->getDebugString().getString());
}

// Runs in a fresh process (threadsafe death tests re-execute the program), so the one-time
// configuration sees exactly the preferences set here. Exits with the configured level.
void configureAndExitWithLevel(const char* renderer, const char* level, const char* logType)
{
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", renderer);
  SoPreferences::setValue("QLN_DAZERIDODEDA_LOG_LEVEL", level);
  SoPreferences::setValue("QLN_DAZERIDODEDA_LOG_TYPE", logType);
  Logger::initialize();
  const bool posting = spdlog::default_logger()->name() == "qln_log";
  std::exit(static_cast<int>(spdlog::get_level()) + (posting ? 10 : 0));
}

} // namespace

TEST(Logger, LevelNamesAreExactAndCaseSensitive)
{
  struct Case
  {
    const char* name;
    spdlog::level::level_enum level;
  };
  const Case cases[] = {{"TRACE", spdlog::level::trace},    {"DEBUG", spdlog::level::debug},
                        {"INFO", spdlog::level::info},      {"WARNING", spdlog::level::warn},
                        {"ERROR", spdlog::level::err},      {"FATAL", spdlog::level::critical},
                        {"CRITICAL", spdlog::level::critical}, {"debug", spdlog::level::warn},
                        {"WARN", spdlog::level::warn},      {"", spdlog::level::warn}};
  for (const Case& c : cases)
    EXPECT_EQ(Logger::levelFromName(c.name), c.level) << c.name;
}

TEST(LoggerSetup, PreferencesChooseLevelAndSink)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int posting = 10;
  EXPECT_EXIT(configureAndExitWithLevel("GL", "FATAL", "0"), ::testing::ExitedWithCode(posting + spdlog::level::critical), "");
  EXPECT_EXIT(configureAndExitWithLevel("GL", "debug", "0"), ::testing::ExitedWithCode(posting + spdlog::level::warn), "");
  EXPECT_EXIT(configureAndExitWithLevel("GL", "ERROR", "1"), ::testing::ExitedWithCode(spdlog::level::err), "");
  // The logging renderer: trace on the console, the level preference not read.
  EXPECT_EXIT(configureAndExitWithLevel("log", "ERROR", "0"), ::testing::ExitedWithCode(spdlog::level::trace), "");
}

TEST(Logger, DefaultsPostWarningsThroughTheCore)
{
  SoError::setHandlerCallback(capture, nullptr);
  dazeridodeda::init();
  dazeridodeda::init(); // a second init configures nothing again
  auto logger = spdlog::get("qln_log");
  ASSERT_TRUE(logger);
  EXPECT_EQ(spdlog::default_logger(), logger);

  g_posted.clear();
  Logger::info("dropped {}", 1);
  Logger::warn("texture {} is {}", 3, "missing");
  Logger::error(std::string("rate 100%d and %s"));
  Logger::critical("DazeriDodeda exception: {}", "boom");
  SoError::setHandlerCallback(nullptr, nullptr);

  ASSERT_EQ(g_posted.size(), 3u);
  EXPECT_EQ(g_posted[0], "DazeriDodeda: [warning] texture 3 is missing\n");
  EXPECT_EQ(g_posted[1], "DazeriDodeda: [error] rate 100%d and %s\n");
  EXPECT_EQ(g_posted[2], "DazeriDodeda: [critical] DazeriDodeda exception: boom\n");
}

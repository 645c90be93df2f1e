#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>
#include <datalace/Logger.h>
#include <datalace/UidGenerator.h>
#include <datalace/UidStamp.h>
#include <datalace/Versioning.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace datalace;

namespace
{

// The library logger exists once per process, so every scenario that creates it runs in a
// fresh child process. The child reports a failed check on stderr and exits with 1.
class LoggerScenario : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void check(bool condition, const std::string& what, const std::string& output = {})
{
    if (!condition)
    {
        std::fprintf(stderr, "failed: %s\noutput was:\n%s\n", what.c_str(), output.c_str());
        std::exit(1);
    }
}

// Runs `body` with standard output captured and returns what the library logger wrote.
std::string capture(const std::function<void()>& body)
{
    ::testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// "HH:MM:SS +hh:mm": local time with its offset from UTC.
bool isTimeWithOffset(const std::string& text)
{
    const std::string shape = "00:00:00 +00:00";
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
    {
        const bool ok = shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                        : shape[i] == '+' ? (text[i] == '+' || text[i] == '-')
                                          : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

// Whether `output` holds the line "<Datalace> [time] [level] [function]: message".
bool hasLine(const std::string& output, const std::string& level, const std::string& function,
             const std::string& message)
{
    const std::string prefix = "<Datalace> [";
    const std::string suffix = "] [" + level + "] [" + function + "]: " + message;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.size() < prefix.size() + suffix.size() || line.compare(0, prefix.size(), prefix) != 0 ||
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (isTimeWithOffset(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size())))
            return true;
    }
    return false;
}

} // namespace

TEST_F(LoggerScenario, FirstInitWritesItsLevelAndSecondInitKeepsIt)
{
    EXPECT_EXIT(
        {
            const std::string first = capture([] { Logger::init(LOG_INFO); });
            check(hasLine(first, "info", "InternalLogger",
                          "Datalace logger initialized with level 4"),
                  "initialisation line", first);
            const std::string second = capture([] { Logger::init(LOG_OFF); });
            check(hasLine(second, "warning", "init", "Datalace logger already initialized"),
                  "warning of the second init", second);
            check(Logger::logLevel() == LOG_INFO, "level kept after the second init");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggerScenario, DefaultLevelHidesWarningsOfLaterInit)
{
    EXPECT_EXIT(
        {
            const std::string output = capture([] {
                check(Logger::logLevel() == LOG_ERR, "default level");
                Logger::init(LOG_DEBUG);
            });
            check(Logger::logLevel() == LOG_ERR, "level kept");
            check(output.empty(), "nothing written at the default level", output);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggerScenario, FirstInitChoosesTheLevel)
{
    EXPECT_EXIT(
        {
            Logger::init(LOG_TRACE);
            check(Logger::logLevel() == LOG_TRACE, "trace level");
            check(InternalLogger::instance()->logger()->level() == spdlog::level::trace,
                  "spdlog level");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const std::string output = capture([] {
                Logger::init(LOG_OFF);
                Logger::init(LOG_TRACE);
            });
            check(output.empty(), "nothing written when off", output);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggerScenario, InvalidLevelIsRefusedAndCreationCanBeRetried)
{
    EXPECT_EXIT(
        {
            bool refused = false;
            try
            {
                Logger::init(static_cast<LogLevel>(7));
            }
            catch (const Error& e)
            {
                refused = std::string(e.what()) == "invalid log level";
            }
            check(refused, "invalid log level refused");
            Logger::init(LOG_WARNING);
            check(Logger::logLevel() == LOG_WARNING, "later creation succeeds");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggerScenario, ConcurrentFirstUseCreatesOneLogger)
{
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::vector<InternalLogger*> seen(8, nullptr);
            for (size_t i = 0; i < seen.size(); ++i)
                threads.emplace_back([&seen, i] {
                    if (i % 2 == 0)
                        Logger::init(LOG_ERR);
                    seen[i] = InternalLogger::instance().get();
                });
            for (std::thread& thread : threads)
                thread.join();
            for (InternalLogger* logger : seen)
                check(logger == seen[0], "one logger for all threads");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Versioning, VersionAndCompatibility)
{
    EXPECT_EQ(Versioning::versionString(), "1.15.0");
    const VersionInfo version = Versioning::version();
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 15);
    EXPECT_EQ(version.patch, 0);
}

TEST_F(LoggerScenario, CompatibilityWarningsNameBothVersions)
{
    EXPECT_EXIT(
        {
            Logger::init(LOG_WARNING);
            const std::string output = capture([] {
                check(Versioning::checkCompatibility({1, 15, 99}), "same minor");
                check(Versioning::checkCompatibility({1, 0, 0}), "older minor");
            });
            check(output.empty(), "no warning when compatible", output);

            const std::string minor =
                capture([] { check(!Versioning::checkCompatibility({1, 16, 0}), "newer minor"); });
            check(hasLine(minor, "warning", "checkCompatibility",
                          "Minor version incompatible with dll: 16 versus 15"),
                  "minor warning", minor);
            for (int major : {2, 0})
            {
                const std::string output = capture(
                    [major] { check(!Versioning::checkCompatibility({major, 15, 0}), "major"); });
                check(hasLine(output, "warning", "checkCompatibility",
                              "Major version not matching with dll: " + std::to_string(major) +
                                  " versus 1"),
                      "major warning", output);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UidGenerator, StampsRandomWordsAsVersion4Uuid)
{
    const auto words = [](const std::array<uint8_t, 16>& bytes) {
        std::array<uint32_t, 4> result{};
        for (size_t w = 0; w < 4; ++w)
            for (size_t b = 0; b < 4; ++b)
                result[w] |= uint32_t(bytes[w * 4 + b]) << (8 * b);
        return result;
    };
    EXPECT_EQ(words(uid::stampRandomUuid({0, 0, 0, 0})),
              (std::array<uint32_t, 4>{0, 0x00400000, 0x80, 0}));
    const uint32_t ones = 0xFFFFFFFF;
    EXPECT_EQ(words(uid::stampRandomUuid({ones, ones, ones, ones})),
              (std::array<uint32_t, 4>{ones, 0xFF4FFFFF, 0xFFFFFFBF, ones}));
    // Words that differ only in bits the stamp overwrites give the same identifier.
    EXPECT_EQ(uid::identifierFromWords({1, 2, 3, 4}),
              uid::identifierFromWords({1, 2 | 0x00F00000, 3 | 0xC0, 4}));
    EXPECT_NE(uid::identifierFromWords({1, 2, 3, 4}), uid::identifierFromWords({1, 2, 3, 5}));
}

TEST(UidGenerator, DistinctIdentifiersFromSeveralThreads)
{
    constexpr size_t kThreads = 8;
    constexpr size_t kPerThread = 2000;
    std::vector<std::vector<uint64_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (size_t i = 0; i < kPerThread; ++i)
                drawn[t].push_back(UidGenerator::generate());
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<uint64_t> unique;
    for (const auto& identifiers : drawn)
        unique.insert(identifiers.begin(), identifiers.end());
    EXPECT_EQ(unique.size(), kThreads * kPerThread);
    EXPECT_EQ(unique.count(std::numeric_limits<uint64_t>::max()), 0u);
}

// Versions, the extension register, the library logger and URI parsing.

#include "FormlaceTestSupport.h"

#include <formlace/EncodingError.h>
#include <formlace/ExtensionMappingRegister.h>
#include <formlace/ParsedUri.h>
#include <formlace/PluginVersion.h>
#include <formlace/UnsupportedFormat.h>

#include <gtest/gtest.h>

using namespace formlace_test;

namespace
{

template <typename F>
std::string errorOf(F&& call)
{
    try
    {
        call();
    }
    catch (const datalace::Error& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(PluginVersion, ParsedFromText)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.2.3", "1.2.3"}, {"1.2.3.4", "1.2.3"}, {"2.1.0-rc1", "2.1.0"}, {" 3. 0. 7", "3.0.7"},
        {"1.2", "Invalid version string: \"1.2\""}, {"", "Invalid version string: \"\""},
        {"a.b.c", "Invalid version string: \"a.b.c\""}};
    for (const auto& c : cases)
    {
        std::string text;
        try
        {
            text = formlace::PluginVersion(c.first).toString();
        }
        catch (const datalace::InvalidArgument& e)
        {
            text = e.what();
        }
        EXPECT_EQ(c.second, text) << c.first;
    }
    EXPECT_TRUE(formlace::PluginVersion(1, 2, 3) != formlace::PluginVersion(1, 2, 4));
    EXPECT_TRUE(formlace::PluginVersion(1, 2, 3) == formlace::PluginVersion("1.2.3"));
    EXPECT_EQ("0.0.0", formlace::PluginVersion().toString());
}

TEST(Versioning, CompatibilityWithTheLibraryVersion)
{
    EXPECT_EQ("1.13.1", formlace::Versioning::versionString());
    EXPECT_EQ(40u, formlace::Versioning::sha().size());
    EXPECT_EQ(std::string::npos, formlace::Versioning::sha().find_first_not_of("0123456789abcdef"));
    const std::string out = inChild({}, [] {
        formlace::Logger::init(datalace::LogLevel::LOG_INFO);
        FormlaceLogCapture capture;
        std::string result;
        for (const formlace::VersionInfo& v : {formlace::VersionInfo{1, 13, 99}, formlace::VersionInfo{1, 14, 0},
                                               formlace::VersionInfo{2, 0, 0}, formlace::VersionInfo{1, -1, 0}})
            result += formlace::Versioning::checkCompatibility(v) ? "1" : "0";
        return result + "\n" + capture.text();
    });
    EXPECT_EQ("1001\n"
              "warning|checkCompatibility|Minor version incompatible with dll: 14 versus 13\n"
              "warning|checkCompatibility|Major version not matching with dll: 2 versus 1\n",
              out);
}

TEST(ExtensionMappingRegister, LowerCasedFirstRegistrationWins)
{
    auto mapping = formlace::ExtensionMappingRegister::instance();
    mapping->add("Mrc", "MRC");
    mapping->add("MRC", "OTHER");
    mapping->add("tif", "TIFF");
    EXPECT_EQ("MRC", mapping->format("mrc"));
    EXPECT_EQ("MRC", mapping->format("mRc"));
    EXPECT_EQ("TIFF", mapping->format("TIF"));
    EXPECT_EQ("Unregistered extension", errorOf([&] { mapping->format(".mrc"); }));
    EXPECT_EQ("Unregistered extension", errorOf([&] { mapping->format(""); }));
    EXPECT_EQ(mapping, formlace::ExtensionMappingRegister::instance());
}

TEST(FormlaceLogger, LevelIsFixedByTheFirstInit)
{
    const std::string out = inChild({}, [] {
        formlace::Logger::init(datalace::LogLevel::LOG_INFO);
        std::ostringstream stream;
        auto logger = formlace::InternalLogger::instance()->logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream);
        sink->set_pattern("%l|%!|%v");
        logger->sinks().push_back(sink);
        formlace::Logger::init(datalace::LogLevel::LOG_TRACE);
        return std::to_string(static_cast<int>(formlace::Logger::logLevel())) + "\n" + stream.str();
    });
    EXPECT_EQ("4\nwarning|init|Formlace logger already initialized, the logging level can not change\n", out);
    EXPECT_EQ("2", inChild({}, [] { return std::to_string(static_cast<int>(formlace::Logger::logLevel())); }));
    EXPECT_EQ("invalid log level", errorOf([] { formlace::InternalLogger::convertLogLevel(static_cast<datalace::LogLevel>(7)); }));
    const formlace::UnsupportedFormat unsupported("exact text");
    EXPECT_EQ(std::string("exact text"), unsupported.what());
    try
    {
        throw formlace::EncodingError("bad block");
    }
    catch (const datalace::Error& e)
    {
        EXPECT_EQ(std::string("bad block"), e.what());
    }
}

TEST(ParsedUri, PartsAndErrorsWithoutCredentials)
{
    const formlace::ParsedUri uri = formlace::parseUri("S3x://user:secret@host.example:9000/bucket/img_%2A.tif?x=1#f");
    EXPECT_EQ("S3x", uri.scheme);
    EXPECT_EQ("host.example", uri.host);
    EXPECT_EQ(9000, uri.port);
    EXPECT_EQ("/bucket/img_*.tif", uri.path);
    EXPECT_EQ(0, formlace::parseUri("http://h/a").port);
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"a/b.tif", "No scheme found in URI: a/b.tif"},
        {"http://u:secret@h/a b", "Cannot parse URI: invalid character at position 19"},
        {"http://h/%zz", "Cannot parse URI: invalid percent-encoding at position 9"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(e.second, errorOf([&] { formlace::parseUri(e.first); }));
    const std::string badPort = errorOf([] { formlace::parseUri("http://user:secret@h:99999999/a"); });
    EXPECT_EQ(0u, badPort.rfind("Cannot parse URI: ", 0)) << badPort;
    EXPECT_EQ(std::string::npos, badPort.find("secret")) << badPort;
    EXPECT_EQ("see http://***@h/x and ftp://***@g", formlace::withoutCredentials("see http://a:b@h/x and ftp://c@g"));
    EXPECT_EQ("http://h/a@b", formlace::withoutCredentials("http://h/a@b"));
}

// Preferences: precedence of set values, environment, configuration file and defaults.
#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class SoPreferencesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char templ[] = "/tmp/qln_prefs_XXXXXX";
    const int fd = mkstemp(templ);
    ASSERT_GE(fd, 0);
    close(fd);
    m_path = templ;
  }
  void TearDown() override
  {
    std::remove(m_path.c_str());
    SoPreferences::readConfigFile("/nonexistent/quillon.conf"); // clears the file values
    for (const std::string& key : m_envKeys)
      unsetenv(key.c_str());
  }

  void writeFile(const std::string& text)
  {
    std::ofstream(m_path) << text;
    ASSERT_TRUE(SoPreferences::readConfigFile(m_path.c_str()));
  }
  void setEnv(const std::string& key, const char* value)
  {
    setenv(key.c_str(), value, 1);
    m_envKeys.push_back(key);
  }

  std::string m_path;
  std::vector<std::string> m_envKeys;
};
} // namespace

TEST_F(SoPreferencesTest, EnvironmentOverFileOverDefault)
{
  writeFile("# comment line\n"
            "QLNT_PREC_FILE_ONLY 7\n"
            "QLNT_PREC_BOTH = 8\n"
            "\n"
            "   QLNT_PREC_SPACED=   some text  \n");
  setEnv("QLNT_PREC_BOTH", "9");
  setEnv("QLNT_PREC_ENV_ONLY", "10");

  EXPECT_EQ(SoPreferences::getInt("QLNT_PREC_FILE_ONLY", -1), 7);
  EXPECT_EQ(SoPreferences::getInt("QLNT_PREC_BOTH", -1), 9);
  EXPECT_EQ(SoPreferences::getInt("QLNT_PREC_ENV_ONLY", -1), 10);
  EXPECT_EQ(SoPreferences::getInt("QLNT_PREC_NONE", -1), -1);
  EXPECT_EQ(SoPreferences::getString("QLNT_PREC_SPACED", "dflt"), "some text");
  EXPECT_EQ(SoPreferences::getString("QLNT_PREC_NONE", "dflt"), "dflt");
  EXPECT_EQ(SoPreferences::getValue("QLNT_PREC_NONE"), nullptr);
  EXPECT_EQ(SoPreferences::getStringValue("QLNT_PREC_NONE"), nullptr);
}

TEST_F(SoPreferencesTest, SetValuesOverrideEnvironmentUntilRemoved)
{
  setEnv("QLNT_SET_KEY", "env");
  SoPreferences::setString("QLNT_SET_KEY", "mine");
  EXPECT_STREQ(SoPreferences::getValue("QLNT_SET_KEY"), "mine");
  SoPreferences::setInt("QLNT_SET_KEY", 42);
  EXPECT_EQ(SoPreferences::getInt("QLNT_SET_KEY", 0), 42);
  SoPreferences::setValue("QLNT_SET_KEY", nullptr);
  EXPECT_STREQ(SoPreferences::getValue("QLNT_SET_KEY"), "env");
}

TEST_F(SoPreferencesTest, ReturnedTextOutlivesLaterChanges)
{
  SoPreferences::setString("QLNT_STABLE", "first");
  const char* first = SoPreferences::getValue("QLNT_STABLE");
  SoPreferences::setString("QLNT_STABLE", "second");
  EXPECT_STREQ(first, "first");
  EXPECT_STREQ(SoPreferences::getValue("QLNT_STABLE"), "second");
  SoPreferences::setValue("QLNT_STABLE", nullptr);
}

TEST_F(SoPreferencesTest, BooleanSpellings)
{
  struct Case
  {
    const char* text;
    SbBool expected; // -1: not a boolean, the default is returned
  };
  const Case cases[] = {
    {"1", TRUE},    {"0", FALSE},     {"true", TRUE}, {"FALSE", FALSE}, {"True", TRUE}, {"on", TRUE},
    {"OFF", FALSE}, {"yes", TRUE},    {"No", FALSE},  {" yes ", TRUE},  {"2", TRUE},    {"-1", TRUE},
    {"", -1},       {"maybe", -1},    {"1.5", -1},    {"yess", -1},
  };
  for (const Case& c : cases)
  {
    SoPreferences::setValue("QLNT_BOOL", c.text);
    EXPECT_EQ(SoPreferences::getBool("QLNT_BOOL", -1), c.expected) << '"' << c.text << '"';
  }
  SoPreferences::setValue("QLNT_BOOL", nullptr);
  EXPECT_EQ(SoPreferences::getBool("QLNT_BOOL", TRUE), TRUE);
  EXPECT_EQ(SoPreferences::getBool("QLNT_BOOL", -1), -1);
}

TEST_F(SoPreferencesTest, NumbersUseDefaultWhenMalformed)
{
  writeFile("QLNT_NUM_F 0.25\nQLNT_NUM_BAD 12abc\nQLNT_NUM_L=-5000000000\nQLNT_NUM_HEX 0x10\n");
  EXPECT_FLOAT_EQ(SoPreferences::getFloat("QLNT_NUM_F", 1.f), 0.25f);
  EXPECT_DOUBLE_EQ(SoPreferences::getDouble("QLNT_NUM_F", 1.0), 0.25);
  EXPECT_EQ(SoPreferences::getInt("QLNT_NUM_BAD", 3), 3);
  EXPECT_EQ(SoPreferences::getInt("QLNT_NUM_F", 3), 3);
  EXPECT_EQ(SoPreferences::getLong("QLNT_NUM_L", 0), -5000000000L);
  EXPECT_EQ(SoPreferences::getInt("QLNT_NUM_L", 4), 4); // out of int range
  EXPECT_EQ(SoPreferences::getInt("QLNT_NUM_HEX", 0), 16);
}

TEST_F(SoPreferencesTest, MissingFileClearsFileValues)
{
  writeFile("QLNT_GONE 1\n");
  EXPECT_TRUE(SoPreferences::getBool("QLNT_GONE", FALSE));
  EXPECT_FALSE(SoPreferences::readConfigFile("/nonexistent/quillon.conf"));
  EXPECT_EQ(SoPreferences::getValue("QLNT_GONE"), nullptr);
}

TEST_F(SoPreferencesTest, ConfigFileNameFromEnvironment)
{
  setEnv("QLN_CONFIG_FILE", "/etc/custom.conf");
  EXPECT_EQ(SoPreferences::getDefaultConfigFile(), "/etc/custom.conf");
  unsetenv("QLN_CONFIG_FILE");
  EXPECT_EQ(SoPreferences::getDefaultConfigFile(), "quillon.conf");
}

// SbFileHelper: path functions and file operations.
#include <Quillon/SbFileHelper.h>
#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

TEST(SbFileHelperTest, PathFunctionsTable)
{
  struct Row
  {
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
  };
  const Row rows[] = {
    {"/data/vol/file.jzt", "/data/vol/", "file.jzt", "jzt"},
    {"file.tar.gz", "", "file.tar.gz", "gz"},
    {"noext", "", "noext", ""},
    {"dir.v2/noext", "dir.v2/", "noext", ""},
    {"/data/dir/", "/data/dir/", "", ""},
    {"C:\\data\\img.png", "C:/data/", "img.png", "png"},
    {"/root", "/", "root", ""},
    {"", "", "", ""},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(SbFileHelper::getDirName(r.path), r.dir) << r.path;
    EXPECT_EQ(SbFileHelper::getBaseName(r.path), r.base) << r.path;
    EXPECT_EQ(SbFileHelper::getExtension(r.path), r.ext) << r.path;
  }
  EXPECT_EQ(SbFileHelper::toUnixPath("a\\b\\c/d"), "a/b/c/d");
}

TEST(SbFileHelperTest, ExpandStringTable)
{
  setenv("QLNT_EXPAND_HOME", "/opt/q", 1);
  SoPreferences::setString("QLNT_EXPAND_SET", "set");
  struct Row
  {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
    {"$QLNT_EXPAND_HOME/lib", "/opt/q/lib"},
    {"${QLNT_EXPAND_HOME}x", "/opt/qx"},
    {"$(QLNT_EXPAND_HOME)/$QLNT_EXPAND_SET", "/opt/q/set"},
    {"$QLNT_EXPAND_UNSET/a", "/a"},
    {"cost $5 and $", "cost $5 and $"},
    {"${QLNT_EXPAND_HOME", "${QLNT_EXPAND_HOME"},
    {"plain", "plain"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SbFileHelper::expandString(r.in), r.out) << r.in;
  SoPreferences::setValue("QLNT_EXPAND_SET", nullptr);
  unsetenv("QLNT_EXPAND_HOME");
}

TEST(SbFileHelperTest, FileOperations)
{
  char templ[] = "/tmp/qln_fh_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const SbString dir(templ);

  const SbString tmp = SbFileHelper::getTempFilename(dir, "kvx");
  ASSERT_FALSE(tmp.isEmpty());
  EXPECT_TRUE(SbFileHelper::getBaseName(tmp).startsWith("kvx"));
  EXPECT_TRUE(SbFileHelper::isAccessible(tmp, SbFileHelper::READ_WRITE));
  EXPECT_EQ(SbFileHelper::getFileSize(tmp), 0);

  const SbString data = dir + "/a.raw";
  FILE* f = SbFileHelper::open(data, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite("12345", 1, 5, f);
  EXPECT_EQ(SbFileHelper::close(f), 0);
  EXPECT_EQ(SbFileHelper::getFileSize(data), 5);
  EXPECT_TRUE(SbFileHelper::createDirectory(dir + "/sub"));
  EXPECT_TRUE(SbFileHelper::createDirectory(dir + "/sub")); // already there

  std::vector<SbString> all = SbFileHelper::listFiles(dir, "*");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<SbString>{"a.raw", SbFileHelper::getBaseName(tmp), "sub"}));
  EXPECT_EQ(SbFileHelper::listFiles(dir, "*.raw"), (std::vector<SbString>{"a.raw"}));

  EXPECT_TRUE(SbFileHelper::removeFile(data));
  EXPECT_FALSE(SbFileHelper::isAccessible(data));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(SbFileHelper::getFileSize(data), -1);
  EXPECT_FALSE(SbFileHelper::removeFile(data));
  EXPECT_EQ(SbFileHelper::open(data, "rb"), nullptr);
  EXPECT_EQ(SbFileHelper::close(nullptr), EOF);

  EXPECT_TRUE(SbFileHelper::removeFile(tmp));
  EXPECT_TRUE(SbFileHelper::removeFile(dir + "/sub"));
  EXPECT_TRUE(SbFileHelper::removeFile(dir));
  EXPECT_TRUE(SbFileHelper::listFiles(dir).empty());
}

// SoDynamicLibManager against the fixture module libqln_test_dynlib.so built next to the tests.
#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoDynamicLibManager.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The fixture is built into the directory of the test program.
std::string fixtureDir()
{
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return std::string();
  buf[n] = '\0';
  return SbFileHelper::getDirName(buf).toStdString();
}

void captureCB(const SoError* error, void* data)
{
  static_cast<std::vector<std::string>*>(data)->push_back(error->getDebugString().toStdString());
}

class SoDynamicLibManagerTest : public ::testing::Test
{
protected:
  void SetUp() override { SoDebugError::setHandlerCallback(captureCB, &m_posts); }
  void TearDown() override { SoDebugError::setHandlerCallback(nullptr, nullptr); }

  std::vector<std::string> m_posts;
};

using AddFunc = int (*)(int, int);
} // namespace

TEST_F(SoDynamicLibManagerTest, LoadsByPathAndCallsFunction)
{
  const SbString path = fixtureDir() + "libqln_test_dynlib.so";
  ASSERT_TRUE(SbFileHelper::isAccessible(path, SbFileHelper::READ)) << path;

  ASSERT_TRUE(SoDynamicLibManager::loadLibrary(path));
  EXPECT_TRUE(SoDynamicLibManager::isLibraryLoaded(path));
  auto add = reinterpret_cast<AddFunc>(SoDynamicLibManager::lookUpFunction(path, "qlnFixtureAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 40), 42);

  // Loads are counted: the library stays until the last unload.
  ASSERT_TRUE(SoDynamicLibManager::loadLibrary(path));
  EXPECT_TRUE(SoDynamicLibManager::unloadLibrary(path));
  EXPECT_TRUE(SoDynamicLibManager::isLibraryLoaded(path));
  EXPECT_TRUE(SoDynamicLibManager::unloadLibrary(path));
  EXPECT_FALSE(SoDynamicLibManager::isLibraryLoaded(path));
  EXPECT_FALSE(SoDynamicLibManager::unloadLibrary(path));
  EXPECT_TRUE(m_posts.empty());
}

TEST_F(SoDynamicLibManagerTest, ShortNameGetsPrefixAndSuffix)
{
  const SbString name = fixtureDir() + "qln_test_dynlib";
  ASSERT_TRUE(SoDynamicLibManager::loadLibrary(name));
  EXPECT_NE(SoDynamicLibManager::lookUpFunction(name, "qlnFixtureAdd"), nullptr);
  EXPECT_TRUE(SoDynamicLibManager::unloadLibrary(name));
  EXPECT_STREQ(SoDynamicLibManager::getLibrarySuffix(), ".so");
}

TEST_F(SoDynamicLibManagerTest, MissingLibraryIsPosted)
{
  EXPECT_FALSE(SoDynamicLibManager::loadLibrary("libqln_no_such_library.so"));
  ASSERT_EQ(m_posts.size(), 1u);
  EXPECT_EQ(m_posts[0].rfind("Quillon Error in SoDynamicLibManager::loadLibrary: Unable to load library libqln_no_such_library.so: ", 0), 0u)
    << m_posts[0];
  EXPECT_FALSE(SoDynamicLibManager::isLibraryLoaded("libqln_no_such_library.so"));

  // Quiet form.
  EXPECT_FALSE(SoDynamicLibManager::loadLibrary("libqln_no_such_library.so", false));
  EXPECT_EQ(m_posts.size(), 1u);
}

TEST_F(SoDynamicLibManagerTest, MissingSymbolIsPosted)
{
  const SbString path = fixtureDir() + "libqln_test_dynlib.so";
  ASSERT_TRUE(SoDynamicLibManager::loadLibrary(path));
  EXPECT_EQ(SoDynamicLibManager::lookUpFunction(path, "qlnNoSuchFunction"), nullptr);
  ASSERT_EQ(m_posts.size(), 1u);
  EXPECT_EQ(m_posts[0], "Quillon Error in SoDynamicLibManager::lookUpFunction: Unable to find symbol qlnNoSuchFunction in library " +
                          path.toStdString());
  SoDynamicLibManager::unloadLibrary(path);

  EXPECT_EQ(SoDynamicLibManager::lookUpFunction("libqln_never_loaded.so", "f"), nullptr);
  ASSERT_EQ(m_posts.size(), 2u);
  EXPECT_EQ(m_posts[1], "Quillon Error in SoDynamicLibManager::lookUpFunction: Library libqln_never_loaded.so is not loaded");
}

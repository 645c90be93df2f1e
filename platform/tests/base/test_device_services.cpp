// Core services of the device layer: shell commands, the device list, library imports,
// hidden implementations and caches held by share groups.
#include <Quillon/SbPImpl.h>
#include <Quillon/SoBaseContextCache.h>
#include <Quillon/SoCpuContext.h>
#include <Quillon/SoDevice.h>
#include <Quillon/SoLibImport.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoShellCommand.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string shellOutput(const char* command)
{
  char* output = SoShellCommand::exec(command);
  std::string text = output != nullptr ? output : "<null>";
  std::free(output);
  return text;
}

class TestDevice : public SoDevice
{
public:
  explicit TestDevice(const char* name, unsigned long long memory = 1) : m_name(name), m_memory(memory) {}
  unsigned long long getTotalMemory() const override { return m_memory; }
  unsigned long long getAvailableMemory() const override { return m_memory; }
  unsigned int getLogicalUnits() const override { return 1; }
  SbString getDriverVersion() const override { return "1"; }
  SbString getDeviceName() const override { return m_name; }

private:
  SbString m_name;
  unsigned long long m_memory;
};

bool isBig(SoDevice* device)
{
  return device->getTotalMemory() > 100;
}

// A cache that counts what its group asked of it.
class CountingCache : public SoBaseContextCache
{
public:
  void release(SoDeviceContextSharedGroup* group) override
  {
    ++released;
    lastGroup = group;
  }
  int released = 0;
  SoDeviceContextSharedGroup* lastGroup = nullptr;
};

class Widget;
class WidgetImpl : public SbPImpl<Widget>
{
public:
  explicit WidgetImpl(Widget* widget) : SbPImpl<Widget>(widget) {}
};
class Widget
{
public:
  Widget() : m_impl(new WidgetImpl(this)) {}
  SoRef<WidgetImpl> m_impl;
};

class FixtureImport : public SoLibImport
{
public:
  explicit FixtureImport(const SbString& path) : SoLibImport(path) {}
  using SoLibImport::bind;
  using SoLibImport::load;
  using SoLibImport::unload;
};

std::string testDir()
{
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return std::string();
  std::string path(buf, size_t(n));
  return path.substr(0, path.rfind('/') + 1);
}
} // namespace

TEST(SoShellCommandTest, ReturnsTheWholeStandardOutput)
{
  EXPECT_EQ(shellOutput("echo -n hello"), "hello");
  EXPECT_EQ(shellOutput("printf 'a\\nb\\n'"), "a\nb\n");
  EXPECT_EQ(shellOutput("head -c 10000 /dev/zero | tr '\\0' x | wc -c"), "10000\n");
  EXPECT_EQ(shellOutput("qln_no_such_command_here 2>/dev/null"), "") << "a failing command gives its output";
  EXPECT_EQ(SoShellCommand::exec(nullptr), nullptr);
}

TEST(SoDeviceTest, ListRegistersFindsAndUnregisters)
{
  TestDevice small("small", 10), big("big", 1000);
  const size_t before = SoDevice::getDevicesCount();
  SoDevice::registerDevice(&small);
  SoDevice::registerDevice(&big);
  SoDevice::registerDevice(&small); // already listed
  EXPECT_EQ(SoDevice::getDevicesCount(), before + 2);
  EXPECT_EQ(SoDevice::find(&isBig), &big);
  EXPECT_EQ(SoDevice::find(nullptr), nullptr);

  EXPECT_TRUE(SoDevice::unRegisterDevice(&big));
  EXPECT_FALSE(SoDevice::unRegisterDevice(&big));
  EXPECT_EQ(SoDevice::find(&isBig), nullptr);
  EXPECT_TRUE(SoDevice::unRegisterDevice(&small));
  EXPECT_EQ(SoDevice::getDevicesCount(), before);
}

TEST(SoBaseContextCacheTest, GroupHoldsCachesAndReleasesThemWhenItDies)
{
  SoRef<CountingCache> kept = new CountingCache;
  SoRef<CountingCache> removed = new CountingCache;
  {
    SoRef<SoCpuContext> context(new SoCpuContext(nullptr));
    SoDeviceContextSharedGroup* group = context->getSharedGroup();
    group->ref(kept.ptr());
    group->ref(removed.ptr());
    EXPECT_EQ(kept->getRefCount(), 2);
    group->unref(removed.ptr());
    EXPECT_EQ(removed->getRefCount(), 1);
    group->unref(removed.ptr()); // not registered any more: nothing
    EXPECT_EQ(removed->getRefCount(), 1);
    EXPECT_EQ(kept->released, 0);
  } // the group's last context goes, and the group with it
  EXPECT_EQ(kept->released, 1);
  EXPECT_NE(kept->lastGroup, nullptr);
  EXPECT_EQ(kept->getRefCount(), 1);
  EXPECT_EQ(removed->released, 0);
}

TEST(SbPImplTest, ImplementationKnowsItsPublicObject)
{
  Widget widget;
  EXPECT_EQ(widget.m_impl->getPublic(), &widget);
  EXPECT_EQ(widget.m_impl->getRefCount(), 1);
}

TEST(SoLibImportTest, LoadsBindsAndUnloads)
{
  FixtureImport import(SbString(testDir() + "libqln_test_dynlib.so"));
  EXPECT_FALSE(import.isLoaded());
  EXPECT_EQ(import.bind("qlnFixtureAdd"), nullptr) << "not loaded yet";
  ASSERT_TRUE(import.load());
  using Add = int (*)(int, int);
  auto add = reinterpret_cast<Add>(import.bind("qlnFixtureAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(import.bind("qlnNoSuchFunction", false), nullptr);
  import.unload();
  EXPECT_FALSE(import.isLoaded());

  FixtureImport missing("libqln_no_such_library.so");
  EXPECT_FALSE(missing.load(false));
}

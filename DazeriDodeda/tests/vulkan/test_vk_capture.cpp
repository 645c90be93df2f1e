// The frame capture hook, with a stand-in for RenderDoc's in-application interface.

#include "../ContextTestSupport.h"

#include "renderer/vulkan/thirdparty/RenderDocAPI.h"

#include <renderdoc_app.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::RenderDocAPI;

namespace
{

std::vector<std::string> g_calls;
void* g_device = nullptr;
bool g_refuse = false;
int g_lookups = 0;

void RENDERDOC_CC startCapture(RENDERDOC_DevicePointer device, RENDERDOC_WindowHandle window)
{
  g_calls.push_back(window == nullptr && device == g_device ? "start" : "start(wrong device)");
}

uint32_t RENDERDOC_CC endCapture(RENDERDOC_DevicePointer device, RENDERDOC_WindowHandle window)
{
  g_calls.push_back(window == nullptr && device == g_device ? "end" : "end(wrong device)");
  return 1;
}

RENDERDOC_API_1_6_0 g_table = [] {
  RENDERDOC_API_1_6_0 table{};
  table.StartFrameCapture = &startCapture;
  table.EndFrameCapture = &endCapture;
  return table;
}();

int RENDERDOC_CC getApi(RENDERDOC_Version version, void** api)
{
  if (g_refuse || version != eRENDERDOC_API_Version_1_6_0)
    return 0;
  *api = &g_table;
  return 1;
}

// A dispatchable handle: its first word is the dispatch table RenderDoc keys devices by.
struct FakeInstance
{
  void* dispatch = &g_table;
};

class CaptureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g_calls.clear();
    g_refuse = false;
    g_lookups = 0;
    g_device = m_fake.dispatch;
  }
  void TearDown() override
  {
    RenderDocAPI::setEntryLookup([](const char* library, const char* symbol) {
      return helper::getSymbolAddress(helper::getLibrary(library), symbol);
    });
  }
  vk::Instance instance() { return vk::Instance(reinterpret_cast<VkInstance>(&m_fake)); }

  FakeInstance m_fake;
};

} // namespace

TEST_F(CaptureTest, WithoutRenderDocNothingHappensAndTheLookupIsTriedOnce)
{
  LogCapture log;
  RenderDocAPI::setEntryLookup([](const char*, const char*) -> void* {
    ++g_lookups;
    return nullptr;
  });
  {
    RenderDocAPI hook(instance());
    hook.nextFrame();
    hook.nextFrame();
  }
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_lookups, 1);
  EXPECT_EQ(log.text(), "");
  // The real lookup finds no capture library in this process and loads none.
  EXPECT_EQ(helper::getLibrary("librenderdoc.so"), nullptr);
}

TEST_F(CaptureTest, OneCapturePerFramePlusTheOneInProgress)
{
  RenderDocAPI::setEntryLookup([](const char* library, const char* symbol) -> void* {
    ++g_lookups;
    return std::string(library) == "librenderdoc.so" && std::string(symbol) == "RENDERDOC_GetAPI"
             ? reinterpret_cast<void*>(&getApi)
             : nullptr;
  });
  {
    RenderDocAPI hook(instance());
    for (int frame = 0; frame < 3; ++frame)
      hook.nextFrame();
  }
  const std::vector<std::string> expected = {"start", "end", "start", "end", "start", "end", "start", "end"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(g_lookups, 1);
}

TEST_F(CaptureTest, RefusalIsLoggedOnceForTheProcess)
{
  LogCapture log;
  g_refuse = true;
  RenderDocAPI::setEntryLookup([](const char*, const char*) { return reinterpret_cast<void*>(&getApi); });
  {
    RenderDocAPI first(instance());
    RenderDocAPI second(instance());
    first.nextFrame();
  }
  EXPECT_TRUE(g_calls.empty());
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to get RenderDoc API"), 1);
}

#pragma once
// Frame captures for the RenderDoc graphics debugger, in graphics debug mode. The hook never
// loads the debugger: it binds RenderDoc's in-application interface only when the capture
// library is already in the process (the application was started from the debugger), and
// otherwise every call does nothing. An object opens a capture when made, closes it and opens
// the next at every nextFrame(), and closes the last when destroyed.

#include <vulkan/vulkan.hpp>

#include <functional>

namespace dazeridodeda
{
namespace helper
{

using LibHandle = void*;

// The handle of a library already loaded in the process, or null; never loads one.
LibHandle getLibrary(const char* name);
void* getSymbolAddress(LibHandle library, const char* name);

} // namespace helper

namespace vulkan
{

class RenderDocAPI
{
public:
  explicit RenderDocAPI(vk::Instance instance);
  ~RenderDocAPI();

  RenderDocAPI(const RenderDocAPI&) = delete;
  RenderDocAPI& operator=(const RenderDocAPI&) = delete;

  void nextFrame() const;

  static void startFrameCapture(vk::Instance instance);
  static void endFrameCapture(vk::Instance instance);

  // Finds the entry point "RENDERDOC_GetAPI" of a loaded library; by default getLibrary and
  // getSymbolAddress. Setting one forgets an earlier binding (for tests).
  using EntryLookup = std::function<void*(const char* library, const char* symbol)>;
  static void setEntryLookup(EntryLookup lookup);

private:
  vk::Instance m_instance;
};

} // namespace vulkan
} // namespace dazeridodeda

#include "renderer/vulkan/thirdparty/RenderDocAPI.h"

#include "utils/Logger.h"

#include <renderdoc_app.h>

#include <dlfcn.h>

namespace dazeridodeda
{
namespace helper
{

LibHandle getLibrary(const char* name)
{
  return dlopen(name, RTLD_NOLOAD | RTLD_NOW);
}

void* getSymbolAddress(LibHandle library, const char* name)
{
  return library ? dlsym(library, name) : nullptr;
}

} // namespace helper

namespace vulkan
{

namespace
{

bool s_rdocInitialized = false;
RENDERDOC_API_1_6_0* s_rdocApi = nullptr;

RenderDocAPI::EntryLookup& entryLookup()
{
  static RenderDocAPI::EntryLookup lookup = [](const char* library, const char* symbol) {
    return helper::getSymbolAddress(helper::getLibrary(library), symbol);
  };
  return lookup;
}

bool initRenderDoc()
{
  if (s_rdocInitialized)
    return s_rdocApi != nullptr;
  s_rdocInitialized = true;
  if (auto getApi = reinterpret_cast<pRENDERDOC_GetAPI>(entryLookup()("librenderdoc.so", "RENDERDOC_GetAPI")))
  {
    if (getApi(eRENDERDOC_API_Version_1_6_0, reinterpret_cast<void**>(&s_rdocApi)) != 1)
    {
      Logger::error("Failed to get RenderDoc API");
      s_rdocApi = nullptr;
    }
  }
  return s_rdocApi != nullptr;
}

RENDERDOC_DevicePointer devicePointer(vk::Instance instance)
{
  return RENDERDOC_DEVICEPOINTER_FROM_VKINSTANCE(static_cast<VkInstance>(instance));
}

} // namespace

void RenderDocAPI::setEntryLookup(EntryLookup lookup)
{
  entryLookup() = std::move(lookup);
  s_rdocInitialized = false;
  s_rdocApi = nullptr;
}

void RenderDocAPI::startFrameCapture(vk::Instance instance)
{
  if (initRenderDoc())
    s_rdocApi->StartFrameCapture(devicePointer(instance), nullptr);
}

void RenderDocAPI::endFrameCapture(vk::Instance instance)
{
  if (initRenderDoc())
    s_rdocApi->EndFrameCapture(devicePointer(instance), nullptr);
}

RenderDocAPI::RenderDocAPI(vk::Instance instance) : m_instance(instance)
{
  startFrameCapture(m_instance);
}

RenderDocAPI::~RenderDocAPI()
{
  endFrameCapture(m_instance);
}

void RenderDocAPI::nextFrame() const
{
  endFrameCapture(m_instance);
  startFrameCapture(m_instance);
}

} // namespace vulkan
} // namespace dazeridodeda

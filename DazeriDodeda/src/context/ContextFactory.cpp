#include "context/ContextBase.h"
#include "context/GL/ContextGL.h"
#include "context/vulkan/Context.h"
#include "renderer/RendererBase.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{

ContextInterface* ContextInterface::createInstance()
{
  unsigned char flags = CONTEXT_FLAG_SHARED;
  if (SoPreferences::getBool("QLN_DAZERIDODEDA_MULTITHREAD", true))
    flags |= CONTEXT_FLAG_MULTITHREADED;
  if (SoPreferences::getBool("QLN_DAZERIDODEDA_GRAPHICS_DEBUG", false))
    flags |= CONTEXT_FLAG_DEBUG;
  return createContext(flags);
}

ContextInterface* createContext(unsigned char flags)
{
  const SbString type = RendererBase::getPreferredRendererType();
  if (type == "VK" || type == "VULKAN")
    return new vulkan::Context(flags);
  return new ContextGL(flags);
}

} // namespace dazeridodeda

#include "context/vulkan/Context.h"

#include "renderer/RendererBase.h"
#include "utils/Logger.h"

namespace dazeridodeda
{
namespace vulkan
{

Context::Context(uint8_t flags) : ContextBase(flags, 1) {}

Context::~Context()
{
  killRenderer();
}

void Context::initialize()
{
  if (!getRenderer())
    setRenderer(createRenderer());
  Logger::error("[vulkan::Context] The Vulkan back end is not available in this build; the context is invalid.");
}

const quillon::helper::SbGraphicsCapabilities& Context::getGraphicsCapabilities()
{
  return m_capabilities;
}

} // namespace vulkan
} // namespace dazeridodeda

#include "context/vulkan/Context.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/RendererBase.h"
#include "renderer/vulkan/Renderer.h"

namespace dazeridodeda
{
namespace vulkan
{

std::weak_ptr<ContextDescriptor> Context::s_descriptor;

Context::Context(uint8_t flags) : ContextBase(flags, 1) {}

Context::~Context()
{
  killRenderer();
  delete getRenderer();
  setRenderer(nullptr);
  m_descriptor.reset();
}

bool Context::isValid() const
{
  return m_descriptor && m_descriptor->isValid();
}

void Context::initialize()
{
  m_descriptor = s_descriptor.lock();
  if (!m_descriptor)
  {
    m_descriptor = std::make_shared<ContextDescriptor>(hasDebug());
    s_descriptor = m_descriptor;
  }

  const SbString type = RendererBase::getPreferredRendererType();
  if (RendererBase* renderer = createRenderer())
    setRenderer(renderer);
  else if ((type == "VK" || type == "VULKAN") && isValid())
    setRenderer(new Renderer(*m_descriptor, hasDebug()));

  if (isValid() && wantsRenderThread())
    launchRenderThread();
}

const quillon::helper::SbGraphicsCapabilities& Context::getGraphicsCapabilities()
{
  return m_descriptor->getGraphicsCapabilities();
}

} // namespace vulkan
} // namespace dazeridodeda

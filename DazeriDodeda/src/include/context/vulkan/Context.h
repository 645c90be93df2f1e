#pragma once
// The Vulkan back end's context. The Vulkan device, renderer and frame manager are not part
// of this build yet, so the context never becomes valid: initialize() says so in the log and
// starts no render thread.

#include "context/ContextBase.h"

namespace dazeridodeda
{
namespace vulkan
{

class Context : public ContextBase
{
public:
  explicit Context(uint8_t flags);
  ~Context() override;

  // True once a Vulkan device is available: never in this build.
  bool isValid() const override { return false; }
  // Installs the logging or null renderer when one is asked for, so the context can still be
  // inspected; logs that the Vulkan back end is unavailable.
  void initialize() override;
  const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() override;

  bool bind() override { return true; }
  void unbind() override {}

private:
  quillon::helper::SbGraphicsCapabilities m_capabilities;
};

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// The Vulkan back end's context. It attaches the process-wide Vulkan device description (the
// first Vulkan context creates it, later ones share it, the last one to go destroys it),
// chooses the renderer (the Vulkan renderer for the renderer types "VK" and "VULKAN") and starts
// the render thread when the context is multithreaded.

#include "context/ContextBase.h"

#include <memory>

namespace dazeridodeda
{
namespace vulkan
{

class ContextDescriptor;

class Context : public ContextBase
{
public:
  explicit Context(uint8_t flags);
  // Stops the render thread, deletes the renderer, then releases the descriptor, so the
  // device outlives every object the renderer made from it.
  ~Context() override;

  // True once initialize() attached a descriptor with a logical device.
  bool isValid() const override;
  // Attaches or creates the descriptor (its errors leave as exceptions and the context stays
  // invalid), installs the renderer, and launches the render thread when multithreaded.
  void initialize() override;
  // Valid only after a successful initialize().
  const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() override;

  bool bind() override { return true; }
  void unbind() override {}

  const std::shared_ptr<ContextDescriptor>& getDescriptor() const { return m_descriptor; }

private:
  static std::weak_ptr<ContextDescriptor> s_descriptor;
  std::shared_ptr<ContextDescriptor> m_descriptor;
};

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// A viewport of the Vulkan back end: the region and depth range a draw renders into and the
// render scale its line widths and point sizes follow. No vertical flip is applied.

#include <DazeriDodeda/ResourceProperties.h>

#include <vulkan/vulkan.hpp>

namespace dazeridodeda
{
namespace vulkan
{

class Viewport
{
public:
  void create(const ViewportProperties& properties) { update(properties); }
  void update(const ViewportProperties& properties)
  {
    const auto& r = properties.region;
    m_viewport = vk::Viewport(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                              static_cast<float>(r[3]), properties.nearClipMapping, properties.farClipMapping);
    m_rect = vk::Rect2D({r[0], r[1]}, {static_cast<uint32_t>(r[2]), static_cast<uint32_t>(r[3])});
    m_renderScale = properties.renderScale;
  }

  const vk::Viewport& getViewport() const { return m_viewport; }
  const vk::Rect2D& getRect() const { return m_rect; }
  float getRenderScale() const { return m_renderScale; }

private:
  vk::Viewport m_viewport;
  vk::Rect2D m_rect;
  float m_renderScale = 1.0f;
};

} // namespace vulkan
} // namespace dazeridodeda

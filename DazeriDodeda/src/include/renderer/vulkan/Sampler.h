#pragma once
// The Vulkan sampler of a SamplerProperties record. An update rebuilds the sampler only when
// the Vulkan parameters derived from the properties change; the old sampler is destroyed after
// the current frame.

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbColorRGBA.h>

#include <vulkan/vulkan.hpp>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;

// Transparent black, opaque black and opaque white by exact comparison; any other colour is a
// custom float border colour.
vk::BorderColor translate(const SbColorRGBA& borderColor);

class Sampler
{
public:
  Sampler() = default;

  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  void create(vk::Device device, FrameManager& frameManager, const SamplerProperties& properties)
  {
    update(device, frameManager, properties);
  }
  // A creation error is logged and leaves no sampler; the failed parameters are kept, so the
  // same properties are not tried again.
  void update(vk::Device device, FrameManager& frameManager, const SamplerProperties& properties);
  void destroy(vk::Device device, FrameManager& frameManager);
  vk::Sampler getVulkanSampler() const { return m_sampler; }
  // The parameters of the last creation attempt; the custom border colour is chained when used.
  const vk::SamplerCreateInfo& getSamplerCreateInfo() const { return m_samplerCreateInfo; }

  // The parameters update() derives from the properties; 'customBorderColor' is chained to
  // the result when the border colour is a custom one.
  static vk::SamplerCreateInfo translate(const SamplerProperties& properties,
                                         vk::SamplerCustomBorderColorCreateInfoEXT& customBorderColor);

private:
  vk::Sampler m_sampler;
  vk::SamplerCreateInfo m_samplerCreateInfo;
  vk::SamplerCustomBorderColorCreateInfoEXT m_customBorderColor;
};

} // namespace vulkan
} // namespace dazeridodeda

#include "renderer/vulkan/Sampler.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Translator.h"
#include "utils/Logger.h"

#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

vk::Filter Translator::translateTextureFilter(TextureFilter filter)
{
  static const vk::Filter table[] = {vk::Filter::eNearest, vk::Filter::eNearest, vk::Filter::eLinear};
  return filter < 3 ? table[filter] : vk::Filter::eNearest;
}

vk::SamplerMipmapMode Translator::translateMipmapMode(TextureFilter filter)
{
  switch (filter)
  {
  case TEX_FILTER_NONE:
  case TEX_FILTER_NEAREST:
    return vk::SamplerMipmapMode::eNearest;
  case TEX_FILTER_LINEAR:
    return vk::SamplerMipmapMode::eLinear;
  default:
    Logger::error("Vulkan mipmap mode not supported");
    return vk::SamplerMipmapMode::eNearest;
  }
}

vk::SamplerAddressMode Translator::translateTextureAddressMode(TextureAddressMode mode)
{
  static const vk::SamplerAddressMode table[] = {
    vk::SamplerAddressMode::eMirrorClampToEdge, vk::SamplerAddressMode::eClampToEdge,
    vk::SamplerAddressMode::eRepeat,            vk::SamplerAddressMode::eClampToBorder,
    vk::SamplerAddressMode::eClampToEdge,       vk::SamplerAddressMode::eMirroredRepeat};
  return mode < 6 ? table[mode] : vk::SamplerAddressMode::eRepeat;
}

float Translator::translateMinLod(TextureFilter mipmapMode, float minLod)
{
  return mipmapMode == TEX_FILTER_NONE ? 0.0f : minLod;
}

float Translator::translateMaxLod(TextureFilter mipmapMode, float maxLod)
{
  return mipmapMode == TEX_FILTER_NONE ? 0.25f : maxLod;
}

vk::BorderColor translate(const SbColorRGBA& borderColor)
{
  const float r = borderColor[0], g = borderColor[1], b = borderColor[2], a = borderColor[3];
  if (r == 0.0f && g == 0.0f && b == 0.0f && a == 0.0f)
    return vk::BorderColor::eIntTransparentBlack;
  if (r == 0.0f && g == 0.0f && b == 0.0f && a == 1.0f)
    return vk::BorderColor::eIntOpaqueBlack;
  if (r == 1.0f && g == 1.0f && b == 1.0f && a == 1.0f)
    return vk::BorderColor::eIntOpaqueWhite;
  return vk::BorderColor::eFloatCustomEXT;
}

vk::SamplerCreateInfo Sampler::translate(const SamplerProperties& properties,
                                         vk::SamplerCustomBorderColorCreateInfoEXT& customBorderColor)
{
  vk::ClearColorValue color;
  color.float32[0] = properties.borderColor[0];
  color.float32[1] = properties.borderColor[1];
  color.float32[2] = properties.borderColor[2];
  color.float32[3] = properties.borderColor[3];
  customBorderColor = vk::SamplerCustomBorderColorCreateInfoEXT(color, vk::Format::eUndefined);
  const vk::BorderColor borderColor = vulkan::translate(properties.borderColor);

  const auto mipmapFilter = static_cast<TextureFilter>(properties.mipmapFilter);
  vk::SamplerCreateInfo info(
    {}, Translator::translateTextureFilter(static_cast<TextureFilter>(properties.magFilter)),
    Translator::translateTextureFilter(static_cast<TextureFilter>(properties.minFilter)),
    Translator::translateMipmapMode(mipmapFilter),
    Translator::translateTextureAddressMode(static_cast<TextureAddressMode>(properties.sAddressMode)),
    Translator::translateTextureAddressMode(static_cast<TextureAddressMode>(properties.tAddressMode)),
    Translator::translateTextureAddressMode(static_cast<TextureAddressMode>(properties.rAddressMode)), 0.0f,
    properties.maxAnisotropy > 1.0f, properties.maxAnisotropy, false, vk::CompareOp::eAlways,
    Translator::translateMinLod(mipmapFilter, 0.0f), Translator::translateMaxLod(mipmapFilter, 1000.0f), borderColor,
    false);
  if (borderColor == vk::BorderColor::eFloatCustomEXT)
    info.pNext = &customBorderColor;
  return info;
}

namespace
{

bool sameParameters(const vk::SamplerCreateInfo& a, const vk::SamplerCustomBorderColorCreateInfoEXT& aColor,
                    const vk::SamplerCreateInfo& b, const vk::SamplerCustomBorderColorCreateInfoEXT& bColor)
{
  vk::SamplerCreateInfo left = a, right = b;
  const bool leftChained = left.pNext != nullptr, rightChained = right.pNext != nullptr;
  left.pNext = right.pNext = nullptr;
  if (left != right || leftChained != rightChained)
    return false;
  if (!leftChained)
    return true;
  return std::memcmp(&aColor.customBorderColor, &bColor.customBorderColor, sizeof(vk::ClearColorValue)) == 0 &&
         aColor.format == bColor.format;
}

} // namespace

void Sampler::update(vk::Device device, FrameManager& frameManager, const SamplerProperties& properties)
{
  vk::SamplerCustomBorderColorCreateInfoEXT customBorderColor;
  vk::SamplerCreateInfo info = translate(properties, customBorderColor);
  if (sameParameters(info, customBorderColor, m_samplerCreateInfo, m_customBorderColor))
    return;

  destroy(device, frameManager);
  m_customBorderColor = customBorderColor;
  if (info.pNext)
    info.pNext = &m_customBorderColor;
  m_samplerCreateInfo = info;
  try
  {
    m_sampler = device.createSampler(m_samplerCreateInfo);
  }
  catch (const vk::SystemError& e)
  {
    Logger::error("[Sampler] Failed to create vk::Sampler: {}", e.what());
    m_sampler = nullptr;
  }
}

void Sampler::destroy(vk::Device device, FrameManager& frameManager)
{
  if (!m_sampler)
    return;
  const vk::Sampler sampler = m_sampler;
  frameManager.onFrameFinished().connect([device, sampler] { device.destroySampler(sampler); });
  m_sampler = nullptr;
}

} // namespace vulkan
} // namespace dazeridodeda

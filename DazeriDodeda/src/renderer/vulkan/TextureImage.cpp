#include "renderer/vulkan/TextureImage.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Texture.h"

namespace dazeridodeda
{
namespace vulkan
{

void TextureImage::update(vk::Device device, FrameManager& frameManager, const TextureImageProperties& properties,
                          Texture* texture)
{
  if (properties == m_properties)
    return;
  if (texture != m_texture)
  {
    destroy(device, frameManager);
    if (texture)
    {
      texImageUpdateCBId = texture->onImageUpdated.connect([this] { onImageUpdate(); });
      texImageViewUpdateCBId = texture->onImageViewUpdated.connect([this] { onImageViewUpdate(); });
      texDeleteCBId = texture->onDelete.connect([this, device, &frameManager] { destroy(device, frameManager, TEXTURE); });
    }
    m_texture = texture;
    m_textureImageDirty = true;
  }
  m_properties = properties;
}

void TextureImage::destroy(vk::Device device, FrameManager& frameManager, DestroySignal signal)
{
  if (!m_texture)
    return;
  if (signal == TEXTURE_IMAGE)
  {
    m_texture->onImageUpdated.disconnect(texImageUpdateCBId);
    m_texture->onImageViewUpdated.disconnect(texImageViewUpdateCBId);
    m_texture->onDelete.disconnect(texDeleteCBId);
  }
  texImageUpdateCBId = texImageViewUpdateCBId = texDeleteCBId = 0;
  destroyImageViews(device, frameManager);
  m_texture = nullptr;
  m_properties = TextureImageProperties();
}

vk::DescriptorImageInfo TextureImage::getDescriptorImageInfo(vk::Device device, FrameManager& frameManager)
{
  if (m_textureImageDirty)
  {
    destroyImageViews(device, frameManager);
    m_textureImageDirty = false;
  }
  const KeyHash key = makeKey(m_properties.layer, m_properties.mipmap);
  auto found = m_imageViewInfos.find(key);
  if (found == m_imageViewInfos.end())
  {
    ImageViewInfos infos;
    infos.createInfo = m_texture->getImageViewCreateInfo();
    infos.createInfo.components = vk::ComponentMapping();
    if (m_properties.layer >= 0)
    {
      infos.createInfo.subresourceRange.baseArrayLayer = static_cast<uint32_t>(m_properties.layer);
      infos.createInfo.subresourceRange.layerCount = 1;
    }
    if (m_properties.mipmap != 0)
    {
      infos.createInfo.subresourceRange.baseMipLevel = m_properties.mipmap;
      infos.createInfo.subresourceRange.levelCount = 1;
    }
    infos.imageView = device.createImageView(infos.createInfo);
    found = m_imageViewInfos.emplace(key, infos).first;
  }
  return m_texture->getDescriptorImageInfo(found->second.imageView);
}

void TextureImage::destroyImageViews(vk::Device device, FrameManager& frameManager)
{
  for (const auto& entry : m_imageViewInfos)
  {
    const vk::ImageView view = entry.second.imageView;
    frameManager.onFrameFinished().connect([device, view] { device.destroyImageView(view); });
  }
  m_imageViewInfos.clear();
}

void TextureImage::onImageViewUpdate()
{
  if (m_textureImageDirty || m_imageViewInfos.empty() || !m_texture)
    return;
  const vk::ImageViewCreateInfo& cached = m_imageViewInfos.begin()->second.createInfo;
  vk::ImageViewCreateInfo current = m_texture->getImageViewCreateInfo();
  current.components = cached.components;
  current.subresourceRange.baseMipLevel = cached.subresourceRange.baseMipLevel;
  current.subresourceRange.levelCount = cached.subresourceRange.levelCount;
  current.subresourceRange.baseArrayLayer = cached.subresourceRange.baseArrayLayer;
  current.subresourceRange.layerCount = cached.subresourceRange.layerCount;
  if (current != cached)
    m_textureImageDirty = true;
}

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// A texture bound to shaders as a storage image, optionally one mip level and one array layer
// of it. Views of the texture's image are made on request, one per (layer, level) pair, and
// cached; the texture image follows its texture through the texture's callbacks: a new image
// or a changed default view drops the cached views on next use, a deleted texture is let go.

#include <DazeriDodeda/ResourceProperties.h>

#include "utils/Callback.h"

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <map>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class Texture;

class TextureImage
{
public:
  // Bits 0 to 15 the layer (as unsigned 16 bits), bits 16 to 23 the mip level.
  using KeyHash = uint32_t;

  struct ImageViewInfos
  {
    vk::ImageViewCreateInfo createInfo;
    vk::ImageView imageView;
  };

  enum DestroySignal : uint32_t
  {
    TEXTURE = 0,      // the texture is being deleted
    TEXTURE_IMAGE = 1 // the texture image is destroyed or re-pointed
  };

  TextureImage() = default;
  // Destroys no Vulkan object and disconnects nothing: the owner calls destroy() first.
  ~TextureImage() = default;

  TextureImage(const TextureImage&) = delete;
  TextureImage& operator=(const TextureImage&) = delete;

  void create(vk::Device device, FrameManager& frameManager, const TextureImageProperties& properties,
              Texture* texture)
  {
    update(device, frameManager, properties, texture);
  }
  // Nothing happens for properties equal to the current ones (whatever the texture).
  void update(vk::Device device, FrameManager& frameManager, const TextureImageProperties& properties,
              Texture* texture);
  void destroy(vk::Device device, FrameManager& frameManager) { destroy(device, frameManager, TEXTURE_IMAGE); }
  void destroy(vk::Device device, FrameManager& frameManager, DestroySignal signal);

  // The view for the current layer and level (made when missing) with the texture's layout.
  // Needs an attached texture.
  vk::DescriptorImageInfo getDescriptorImageInfo(vk::Device device, FrameManager& frameManager);
  // Every cached view goes to deferred destruction after the current frame.
  void destroyImageViews(vk::Device device, FrameManager& frameManager);
  void onImageUpdate() { m_textureImageDirty = true; }
  void onImageViewUpdate();

  const std::string& getName() const { return m_properties.name; }
  Texture* getTexture() const { return m_texture; }
  const std::map<KeyHash, ImageViewInfos>& getImageViewInfos() const { return m_imageViewInfos; }

  static KeyHash makeKey(int16_t layer, uint8_t mipmap)
  {
    return static_cast<uint16_t>(layer) | (static_cast<uint32_t>(mipmap) << 16);
  }

private:
  Texture* m_texture = nullptr;
  TextureImageProperties m_properties;
  bool m_textureImageDirty = true;
  std::map<KeyHash, ImageViewInfos> m_imageViewInfos;
  utils::Callback::Id texImageUpdateCBId = 0;
  utils::Callback::Id texImageViewUpdateCBId = 0;
  utils::Callback::Id texDeleteCBId = 0;
};

} // namespace vulkan
} // namespace dazeridodeda

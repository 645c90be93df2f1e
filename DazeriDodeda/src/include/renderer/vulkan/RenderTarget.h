#pragma once
// The textures a pass renders into with dynamic rendering: up to sixteen colour attachments, a
// depth and a stencil attachment or one combined depth-stencil attachment, each one mip level
// and one layer of a texture seen through a 2D view. The render target owns its views, not its
// textures; it follows them through their callbacks: a new image or view of a texture rebuilds
// the views on next use, a deleted texture removes its entry.

#include <DazeriDodeda/ResourceProperties.h>

#include "utils/Callback.h"

#include <vulkan/vulkan.hpp>

#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class Texture;

// 1D and 1D-array views stay; every other type becomes 2D.
vk::ImageViewType translateTo2DImageViewType(vk::ImageViewType viewType);
vk::ImageAspectFlags translateToImageAspect(RenderTargetAttachment attachment);

class RenderTarget
{
public:
  struct DependencyInfos
  {
    utils::Callback::Id texImageUpdateCBId = 0;
    utils::Callback::Id texViewUpdateCBId = 0;
    utils::Callback::Id texDeleteCBId = 0;
    utils::Callback::Id rtDeleteCBId = 0;
  };

  RenderTarget();
  // Triggers onDelete; destroys no Vulkan object (the owner calls destroy() first).
  ~RenderTarget();

  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  utils::Callback onRenderingInfosUpdated;
  utils::Callback onDelete;

  void create(vk::Device device, FrameManager& frameManager, const RenderTargetProperties& properties,
              const std::vector<Texture*>& textures)
  {
    update(device, frameManager, properties, textures);
  }
  // 'textures' holds the texture of each entry of properties.renderTargets, in order. The views
  // are rebuilt at once when their parameters changed or the render target is dirty.
  void update(vk::Device device, FrameManager& frameManager, const RenderTargetProperties& properties,
              const std::vector<Texture*>& textures);
  // The views go to deferred destruction; descriptions, records and connections stay.
  void destroy(vk::Device device, FrameManager& frameManager);

  // The texture of entry 'index' has a new image or view: the views are rebuilt on next use.
  void updateImageView(const Texture* texture, size_t index);
  // Makes one view per entry; a Vulkan error is raised and leaves the render target dirty.
  void updateRenderingInfos(vk::Device device, FrameManager& frameManager);
  // Removes the first entry of that texture, and with it its view and records.
  void removeAttachment(vk::Device device, FrameManager& frameManager, const Texture* texture);

  // Size of the full image behind one of the views; 0 by 0 for any other view.
  vk::Extent2D getImageViewExtent(vk::ImageView view) const;
  vk::SampleCountFlagBits getNumSamples() const;
  const std::vector<RenderTargetAttachment>& attachments() const { return m_attachments; }
  size_t getNumColorAttachments() const { return m_renderingColorAttachmentInfos.size(); }
  const std::vector<Texture*>& getColorTextures() const { return m_colorTextures; }
  Texture* getDepthTexture() const { return m_depthTexture; }
  Texture* getStencilTexture() const { return m_stencilTexture; }
  const RenderTargetProperties& getProperties() const { return m_properties; }
  bool isDirty() const { return m_renderingInfosDirty; }

  // Rebuild first when dirty.
  const std::vector<vk::RenderingAttachmentInfo>& getColorRenderingAttachmentInfos(vk::Device device,
                                                                                   FrameManager& frameManager);
  const vk::RenderingAttachmentInfo& getDepthRenderingAttachmentInfo(vk::Device device, FrameManager& frameManager);
  const vk::RenderingAttachmentInfo& getStencilRenderingAttachmentInfo(vk::Device device, FrameManager& frameManager);
  const std::vector<vk::ImageView>& getImageViews(vk::Device device, FrameManager& frameManager);

private:
  void rebuildIfDirty(vk::Device device, FrameManager& frameManager);
  void disconnect(size_t index);
  void connect(vk::Device device, FrameManager& frameManager, size_t index, Texture* texture);
  // Position of the entry whose texture deletion handler has this id; -1 when gone.
  int entryOf(utils::Callback::Id texDeleteCBId) const;
  void removeEntry(vk::Device device, FrameManager& frameManager, size_t index);

  std::vector<vk::RenderingAttachmentInfo> m_renderingColorAttachmentInfos;
  std::vector<Texture*> m_colorTextures;
  vk::RenderingAttachmentInfo m_renderingDepthAttachmentInfo;
  Texture* m_depthTexture = nullptr;
  int m_depthId = -1;
  vk::RenderingAttachmentInfo m_renderingStencilAttachmentInfo;
  Texture* m_stencilTexture = nullptr;
  int m_stencilId = -1;
  std::vector<vk::ImageView> m_imageViews;
  std::vector<vk::ImageViewCreateInfo> m_imageViewCreateInfos;
  std::vector<RenderTargetAttachment> m_attachments;
  std::vector<Texture*> m_textures;
  std::vector<DependencyInfos> m_dependenciesInfos;
  bool m_renderingInfosDirty = true;
  RenderTargetProperties m_properties;
};

} // namespace vulkan
} // namespace dazeridodeda

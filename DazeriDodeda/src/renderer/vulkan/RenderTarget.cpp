#include "renderer/vulkan/RenderTarget.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Texture.h"
#include "utils/Logger.h"

#include <algorithm>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

vk::RenderingAttachmentInfo attachmentRecord(vk::ImageLayout layout)
{
  return vk::RenderingAttachmentInfo(nullptr, layout, vk::ResolveModeFlagBits::eNone, nullptr,
                                     vk::ImageLayout::eUndefined, vk::AttachmentLoadOp::eLoad,
                                     vk::AttachmentStoreOp::eStore, vk::ClearValue());
}

bool isColor(RenderTargetAttachment attachment) { return attachment < MAX_COLOR_ATTACHMENT; }

} // namespace

vk::ImageViewType translateTo2DImageViewType(vk::ImageViewType viewType)
{
  switch (viewType)
  {
  case vk::ImageViewType::e1D:
  case vk::ImageViewType::e1DArray:
    return viewType;
  default:
    return vk::ImageViewType::e2D;
  }
}

vk::ImageAspectFlags translateToImageAspect(RenderTargetAttachment attachment)
{
  switch (attachment)
  {
  case DEPTH_ATTACHMENT:
    return vk::ImageAspectFlagBits::eDepth;
  case STENCIL_ATTACHMENT:
    return vk::ImageAspectFlagBits::eStencil;
  case DEPTH_STENCIL_ATTACHMENT:
    return vk::ImageAspectFlagBits::eDepth | vk::ImageAspectFlagBits::eStencil;
  default:
    return vk::ImageAspectFlagBits::eColor;
  }
}

RenderTarget::RenderTarget()
  : m_renderingDepthAttachmentInfo(attachmentRecord(vk::ImageLayout::eUndefined))
  , m_renderingStencilAttachmentInfo(attachmentRecord(vk::ImageLayout::eUndefined))
{
}

RenderTarget::~RenderTarget() { onDelete.trigger(); }

void RenderTarget::update(vk::Device device, FrameManager& frameManager, const RenderTargetProperties& properties,
                          const std::vector<Texture*>& textures)
{
  m_depthId = -1;
  m_stencilId = -1;
  std::vector<vk::ImageViewCreateInfo> viewInfos;
  std::vector<RenderTargetAttachment> attachments;
  std::vector<vk::RenderingAttachmentInfo> colorInfos;
  vk::RenderingAttachmentInfo depthInfo = attachmentRecord(vk::ImageLayout::eUndefined);
  vk::RenderingAttachmentInfo stencilInfo = attachmentRecord(vk::ImageLayout::eUndefined);

  const size_t count = std::min(properties.renderTargets.size(), textures.size());
  for (size_t i = 0; i < count; ++i)
  {
    const RenderTextureProperty& entry = properties.renderTargets[i];
    const Texture* texture = textures[i];
    const auto attachment = static_cast<RenderTargetAttachment>(entry.attachment);
    viewInfos.emplace_back(vk::ImageViewCreateFlags(), texture->getImage(), 
                           translateTo2DImageViewType(texture->getImageViewCreateInfo().viewType),
                           texture->getImageCreateInfo().format,
                           vk::ComponentMapping(vk::ComponentSwizzle::eR, vk::ComponentSwizzle::eG,
                                                vk::ComponentSwizzle::eB, vk::ComponentSwizzle::eA),
                           vk::ImageSubresourceRange(translateToImageAspect(attachment), entry.mipLevel, 1,
                                                     entry.layer == 0xFFFF ? 0u : entry.layer, 1));
    attachments.push_back(attachment);

    if (isColor(attachment))
      colorInfos.push_back(attachmentRecord(vk::ImageLayout::eColorAttachmentOptimal));
    else if (attachment == DEPTH_ATTACHMENT)
    {
      depthInfo = attachmentRecord(vk::ImageLayout::eDepthAttachmentOptimal);
      m_depthId = static_cast<int>(i);
    }
    else if (attachment == STENCIL_ATTACHMENT)
    {
      stencilInfo = attachmentRecord(vk::ImageLayout::eStencilAttachmentOptimal);
      m_stencilId = static_cast<int>(i);
    }
    else if (attachment == DEPTH_STENCIL_ATTACHMENT)
    {
      depthInfo = stencilInfo = attachmentRecord(vk::ImageLayout::eDepthStencilAttachmentOptimal);
      m_depthId = m_stencilId = static_cast<int>(i);
    }
    else
      Logger::error("Invalid attachment type: {}", static_cast<unsigned>(attachment));
  }

  std::vector<Texture*> entryTextures(textures.begin(), textures.begin() + long(count));
  if (entryTextures != m_textures)
  {
    for (size_t k = 0; k < m_dependenciesInfos.size(); ++k)
      disconnect(k);
    m_dependenciesInfos.assign(count, DependencyInfos());
    m_textures = entryTextures;
    for (size_t j = 0; j < count; ++j)
      connect(device, frameManager, j, m_textures[j]);
  }
  m_attachments = attachments;
  m_properties = properties;
  m_properties.renderTargets.resize(count);

  if (m_renderingInfosDirty || viewInfos != m_imageViewCreateInfos)
  {
    m_imageViewCreateInfos = viewInfos;
    m_renderingColorAttachmentInfos = colorInfos;
    m_renderingDepthAttachmentInfo = depthInfo;
    m_renderingStencilAttachmentInfo = stencilInfo;
    updateRenderingInfos(device, frameManager);
  }
}

void RenderTarget::disconnect(size_t index)
{
  const DependencyInfos& ids = m_dependenciesInfos[index];
  Texture* texture = index < m_textures.size() ? m_textures[index] : nullptr;
  if (texture)
  {
    texture->onImageUpdated.disconnect(ids.texImageUpdateCBId);
    texture->onImageViewUpdated.disconnect(ids.texViewUpdateCBId);
    texture->onDelete.disconnect(ids.texDeleteCBId);
  }
  onDelete.disconnect(ids.rtDeleteCBId);
}

void RenderTarget::connect(vk::Device device, FrameManager& frameManager, size_t index, Texture* texture)
{
  if (!texture)
    return;
  DependencyInfos& ids = m_dependenciesInfos[index];
  // The handlers find their entry by the id of its deletion handler, so they still designate
  // the right entry after an earlier entry has been removed.
  ids.texDeleteCBId = texture->onDelete.connect([] {});
  const utils::Callback::Id key = ids.texDeleteCBId;
  auto refresh = [this, texture, key] {
    const int entry = entryOf(key);
    if (entry >= 0)
      updateImageView(texture, static_cast<size_t>(entry));
  };
  ids.texImageUpdateCBId = texture->onImageUpdated.connect(refresh);
  ids.texViewUpdateCBId = texture->onImageViewUpdated.connect(refresh);
  ids.rtDeleteCBId = onDelete.connect([] {});
  const utils::Callback::Id rtDeleteCBId = ids.rtDeleteCBId;
  texture->onDelete.connect(key, [this, device, &frameManager, key, rtDeleteCBId] {
    onDelete.disconnect(rtDeleteCBId);
    const int entry = entryOf(key);
    if (entry >= 0)
      removeEntry(device, frameManager, static_cast<size_t>(entry));
  });
  const DependencyInfos connected = ids;
  onDelete.connect(rtDeleteCBId, [texture, connected] {
    texture->onImageUpdated.disconnect(connected.texImageUpdateCBId);
    texture->onImageViewUpdated.disconnect(connected.texViewUpdateCBId);
    texture->onDelete.disconnect(connected.texDeleteCBId);
  });
}

int RenderTarget::entryOf(utils::Callback::Id texDeleteCBId) const
{
  for (size_t i = 0; i < m_dependenciesInfos.size(); ++i)
  {
    if (m_dependenciesInfos[i].texDeleteCBId == texDeleteCBId)
      return static_cast<int>(i);
  }
  return -1;
}

void RenderTarget::destroy(vk::Device device, FrameManager& frameManager)
{
  for (const vk::ImageView view : m_imageViews)
    frameManager.onFrameFinished().connect([device, view] { device.destroyImageView(view); });
  m_imageViews.clear();
  m_colorTextures.clear();
  m_depthTexture = nullptr;
  m_stencilTexture = nullptr;
}

void RenderTarget::updateImageView(const Texture* texture, size_t index)
{
  if (index >= m_imageViewCreateInfos.size())
    return;
  vk::ImageViewCreateInfo info = m_imageViewCreateInfos[index];
  info.image = texture->getImage();
  info.format = texture->getImageCreateInfo().format;
  info.viewType = translateTo2DImageViewType(texture->getImageViewCreateInfo().viewType);
  if (info != m_imageViewCreateInfos[index])
  {
    m_imageViewCreateInfos[index] = info;
    m_renderingInfosDirty = true;
  }
}

void RenderTarget::updateRenderingInfos(vk::Device device, FrameManager& frameManager)
{
  m_renderingInfosDirty = true;
  destroy(device, frameManager);
  size_t color = 0;
  for (size_t i = 0; i < m_imageViewCreateInfos.size(); ++i)
  {
    const vk::ImageView view = device.createImageView(m_imageViewCreateInfos[i]);
    m_imageViews.push_back(view);
    const int position = static_cast<int>(i);
    if (position == m_depthId)
    {
      m_renderingDepthAttachmentInfo.imageView = view;
      m_depthTexture = m_textures[i];
    }
    if (position == m_stencilId)
    {
      m_renderingStencilAttachmentInfo.imageView = view;
      m_stencilTexture = m_textures[i];
    }
    // Entries of an invalid attachment keep their view and take no record.
    if (isColor(m_attachments[i]) && color < m_renderingColorAttachmentInfos.size())
    {
      m_renderingColorAttachmentInfos[color++].imageView = view;
      m_colorTextures.push_back(m_textures[i]);
    }
  }
  m_renderingInfosDirty = false;
  onRenderingInfosUpdated.trigger();
}

void RenderTarget::removeAttachment(vk::Device device, FrameManager& frameManager, const Texture* texture)
{
  const auto found = std::find(m_textures.begin(), m_textures.end(), texture);
  if (found != m_textures.end())
    removeEntry(device, frameManager, size_t(found - m_textures.begin()));
}

void RenderTarget::removeEntry(vk::Device device, FrameManager& frameManager, size_t index)
{
  const bool color = isColor(m_attachments[index]);
  const size_t colorIndex = size_t(std::count_if(m_attachments.begin(), m_attachments.begin() + long(index), isColor));
  const long at = long(index);

  m_textures.erase(m_textures.begin() + at);
  m_attachments.erase(m_attachments.begin() + at);
  m_dependenciesInfos.erase(m_dependenciesInfos.begin() + at);
  m_imageViewCreateInfos.erase(m_imageViewCreateInfos.begin() + at);
  if (index < m_properties.renderTargets.size())
    m_properties.renderTargets.erase(m_properties.renderTargets.begin() + at);
  if (index < m_imageViews.size())
  {
    const vk::ImageView view = m_imageViews[index];
    frameManager.onFrameFinished().connect([device, view] { device.destroyImageView(view); });
    m_imageViews.erase(m_imageViews.begin() + at);
  }
  if (color)
  {
    if (colorIndex < m_renderingColorAttachmentInfos.size())
      m_renderingColorAttachmentInfos.erase(m_renderingColorAttachmentInfos.begin() + long(colorIndex));
    if (colorIndex < m_colorTextures.size())
      m_colorTextures.erase(m_colorTextures.begin() + long(colorIndex));
  }
  // The depth and stencil positions follow the entries that move up.
  const int position = static_cast<int>(index);
  if (m_depthId == position)
  {
    m_renderingDepthAttachmentInfo = attachmentRecord(vk::ImageLayout::eUndefined);
    m_depthTexture = nullptr;
    m_depthId = -1;
  }
  else if (m_depthId > position)
    --m_depthId;
  if (m_stencilId == position)
  {
    m_renderingStencilAttachmentInfo = attachmentRecord(vk::ImageLayout::eUndefined);
    m_stencilTexture = nullptr;
    m_stencilId = -1;
  }
  else if (m_stencilId > position)
    --m_stencilId;
  onRenderingInfosUpdated.trigger();
}

vk::Extent2D RenderTarget::getImageViewExtent(vk::ImageView view) const
{
  for (size_t i = 0; i < m_imageViews.size() && i < m_textures.size(); ++i)
  {
    if (m_imageViews[i] == view && m_textures[i])
    {
      const vk::Extent3D& extent = m_textures[i]->getImageCreateInfo().extent;
      return vk::Extent2D(extent.width, extent.height);
    }
  }
  return vk::Extent2D(0, 0);
}

vk::SampleCountFlagBits RenderTarget::getNumSamples() const
{
  return m_textures.empty() || !m_textures[0] ? vk::SampleCountFlagBits::e1
                                              : m_textures[0]->getImageCreateInfo().samples;
}

void RenderTarget::rebuildIfDirty(vk::Device device, FrameManager& frameManager)
{
  if (m_renderingInfosDirty)
    updateRenderingInfos(device, frameManager);
}

const std::vector<vk::RenderingAttachmentInfo>& RenderTarget::getColorRenderingAttachmentInfos(
  vk::Device device, FrameManager& frameManager)
{
  rebuildIfDirty(device, frameManager);
  return m_renderingColorAttachmentInfos;
}

const vk::RenderingAttachmentInfo& RenderTarget::getDepthRenderingAttachmentInfo(vk::Device device,
                                                                                 FrameManager& frameManager)
{
  rebuildIfDirty(device, frameManager);
  return m_renderingDepthAttachmentInfo;
}

const vk::RenderingAttachmentInfo& RenderTarget::getStencilRenderingAttachmentInfo(vk::Device device,
                                                                                   FrameManager& frameManager)
{
  rebuildIfDirty(device, frameManager);
  return m_renderingStencilAttachmentInfo;
}

const std::vector<vk::ImageView>& RenderTarget::getImageViews(vk::Device device, FrameManager& frameManager)
{
  rebuildIfDirty(device, frameManager);
  return m_imageViews;
}

} // namespace vulkan
} // namespace dazeridodeda

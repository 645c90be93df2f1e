// The pass service of the Vulkan renderer over render targets: opening (or resuming) a pass
// for a target and an area, clears, and blits between targets.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using S = vk::PipelineStageFlagBits2;
using A = vk::AccessFlagBits2;

vk::ImageAspectFlags formatAspects(vk::Format format)
{
  using I = vk::ImageAspectFlagBits;
  switch (format)
  {
  case vk::Format::eD16Unorm:
  case vk::Format::eX8D24UnormPack32:
  case vk::Format::eD32Sfloat:
    return I::eDepth;
  case vk::Format::eS8Uint:
    return I::eStencil;
  case vk::Format::eD16UnormS8Uint:
  case vk::Format::eD24UnormS8Uint:
  case vk::Format::eD32SfloatS8Uint:
    return I::eDepth | I::eStencil;
  default:
    return I::eColor;
  }
}

// Every level and layer of the texture, with every aspect of its format (layouts of a combined
// depth-stencil image change for both aspects together).
vk::ImageSubresourceRange wholeImage(const Texture& texture)
{
  const vk::ImageCreateInfo& info = texture.getImageCreateInfo();
  return vk::ImageSubresourceRange(formatAspects(info.format), 0, info.mipLevels, 0, info.arrayLayers);
}

// Takes a texture to an attachment layout, after whatever its current layout says last wrote it.
void toAttachmentLayout(vk::CommandBuffer commandBuffer, Texture& texture, vk::ImageLayout layout)
{
  const bool color = formatAspects(texture.getImageCreateInfo().format) == vk::ImageAspectFlagBits::eColor;
  texture.transitionRange(commandBuffer, wholeImage(texture), layout,
                          color ? S::eColorAttachmentOutput : S::eEarlyFragmentTests | S::eLateFragmentTests,
                          color ? A::eColorAttachmentWrite | A::eColorAttachmentRead
                                : A::eDepthStencilAttachmentWrite | A::eDepthStencilAttachmentRead);
}

// One entry of a render target's description with its texture, by kind of attachment.
struct AttachmentEntry
{
  Texture* texture = nullptr;
  uint32_t mipLevel = 0;
  uint32_t layer = 0;
};

struct TargetEntries
{
  std::vector<AttachmentEntry> colors;
  AttachmentEntry depth;
  AttachmentEntry stencil;
};

TargetEntries entriesOf(const RenderTarget& target)
{
  TargetEntries entries;
  const std::vector<RenderTextureProperty>& described = target.getProperties().renderTargets;
  size_t color = 0;
  for (const RenderTextureProperty& entry : described)
  {
    const uint32_t layer = entry.layer == 0xFFFF ? 0 : entry.layer;
    const auto attachment = static_cast<RenderTargetAttachment>(entry.attachment);
    if (attachment < MAX_COLOR_ATTACHMENT && color < target.getColorTextures().size())
      entries.colors.push_back({target.getColorTextures()[color++], entry.mipLevel, layer});
    if ((attachment == DEPTH_ATTACHMENT || attachment == DEPTH_STENCIL_ATTACHMENT) && target.getDepthTexture())
      entries.depth = {target.getDepthTexture(), entry.mipLevel, layer};
    if ((attachment == STENCIL_ATTACHMENT || attachment == DEPTH_STENCIL_ATTACHMENT) && target.getStencilTexture())
      entries.stencil = {target.getStencilTexture(), entry.mipLevel, layer};
  }
  return entries;
}

// The blit rectangles are corners (x0, y0, x1, y1), as the OpenGL back end reads them.
std::array<vk::Offset3D, 2> corners(const Vec4i32& rect)
{
  return {vk::Offset3D(rect[0], rect[1], 0), vk::Offset3D(rect[2], rect[3], 1)};
}

} // namespace

// Passes.

void Renderer::CommandState::preRender(vk::CommandBuffer commandBuffer, RenderTarget& renderTarget, vk::Device device,
                                       FrameManager& frameManager)
{
  const std::vector<vk::RenderingAttachmentInfo>& colors =
    renderTarget.getColorRenderingAttachmentInfos(device, frameManager);
  const std::vector<Texture*>& colorTextures = renderTarget.getColorTextures();
  for (size_t i = 0; i < colorTextures.size() && i < colors.size(); ++i)
  {
    if (colorTextures[i])
      toAttachmentLayout(commandBuffer, *colorTextures[i], colors[i].imageLayout);
  }
  Texture* depth = renderTarget.getDepthTexture();
  Texture* stencil = renderTarget.getStencilTexture();
  if (depth && depth == stencil)
    toAttachmentLayout(commandBuffer, *depth, vk::ImageLayout::eDepthStencilAttachmentOptimal);
  else
  {
    if (depth)
      toAttachmentLayout(commandBuffer, *depth,
                         renderTarget.getDepthRenderingAttachmentInfo(device, frameManager).imageLayout);
    if (stencil)
      toAttachmentLayout(commandBuffer, *stencil,
                         renderTarget.getStencilRenderingAttachmentInfo(device, frameManager).imageLayout);
  }

  postRender();
  m_renderTarget = &renderTarget;
  m_renderingInfosUpdated = &renderTarget.onRenderingInfosUpdated;
  m_renderingInfosUpdatedCBId = renderTarget.onRenderingInfosUpdated.connect([this] { m_isValid = false; });
  m_isValid = true;
}

bool Renderer::beginRendering(RenderTargetHandle handle, vk::Rect2D rect)
{
  auto target = find(handle, "render into", "render target");
  if (!target)
    return false;
  int32_t x = rect.offset.x;
  int32_t y = rect.offset.y;
  uint32_t width = rect.extent.width;
  uint32_t height = rect.extent.height;
  for (const vk::ImageView view : target->getImageViews(m_device, m_frameManager))
  {
    const vk::Extent2D extent = target->getImageViewExtent(view);
    x = std::clamp(x, 0, static_cast<int32_t>(extent.width));
    y = std::clamp(y, 0, static_cast<int32_t>(extent.height));
    width = std::min(width, extent.width - static_cast<uint32_t>(x));
    height = std::min(height, extent.height - static_cast<uint32_t>(y));
  }
  if (width == 0 || height == 0)
    return false;

  const std::vector<vk::RenderingAttachmentInfo>& colors =
    target->getColorRenderingAttachmentInfos(m_device, m_frameManager);
  const vk::RenderingInfo info({}, vk::Rect2D(vk::Offset2D(x, y), vk::Extent2D(width, height)), 1, 0, colors,
                               &target->getDepthRenderingAttachmentInfo(m_device, m_frameManager),
                               &target->getStencilRenderingAttachmentInfo(m_device, m_frameManager));
  if (m_commandState->isValid() && m_commandState->renderingInfo == info)
  {
    resumeRendering();
    return true;
  }
  endRendering();
  const vk::CommandBuffer commandBuffer = m_frameManager.getCommandBuffer();
  m_commandState->preRender(commandBuffer, *target, m_device, m_frameManager);
  commandBuffer.beginRendering(info);
  m_commandState->renderingInfo = info;
  m_renderingState = RenderingState::RENDERING;
  return true;
}

void Renderer::leavePassFor(const Texture* texture)
{
  const RenderTarget* target = m_commandState->renderTarget();
  const bool attachment =
    texture && target &&
    (target->getDepthTexture() == texture || target->getStencilTexture() == texture ||
     std::find(target->getColorTextures().begin(), target->getColorTextures().end(), texture) !=
       target->getColorTextures().end());
  if (attachment)
    endRendering();
  else
    interruptRendering();
}

bool Renderer::withinColorLimit(const RenderTarget& target, RenderTargetHandle handle) const
{
  if (target.getNumColorAttachments() <= s_maxClearedColorAttachments)
    return true;
  Logger::error("[Renderer] Render target {} has {} colour attachments; clears and draws address at most {}.",
                handle.index, target.getNumColorAttachments(), s_maxClearedColorAttachments);
  return false;
}

// Clears.

void Renderer::execute(CommandClearRT& c)
{
  auto target = find(c.renderTarget, "clear", "render target");
  if (!target || !withinColorLimit(*target, c.renderTarget))
    return;
  const ClearTargetProperties& properties = c.properties;
  const uint8_t flags = properties.clearFlags;
  std::vector<vk::ClearAttachment> clears;
  uint32_t color = 0;
  for (const RenderTargetAttachment attachment : target->attachments())
  {
    const bool selected = (attachment == DEPTH_ATTACHMENT && (flags & DEPTH_BUFFER)) ||
                          (attachment == STENCIL_ATTACHMENT && (flags & STENCIL_BUFFER)) ||
                          (attachment == DEPTH_STENCIL_ATTACHMENT && (flags & (DEPTH_BUFFER | STENCIL_BUFFER))) ||
                          (attachment < MAX_COLOR_ATTACHMENT && (flags & COLOR_BUFFER));
    if (!selected)
      continue;
    const vk::ImageAspectFlags aspect = Translator::translateRTAttachmentToImageAspect(attachment);
    if (aspect & vk::ImageAspectFlagBits::eColor)
    {
      const Vec4f& value = properties.clearColors[color];
      clears.emplace_back(vk::ImageAspectFlagBits::eColor, color,
                          vk::ClearColorValue(std::array<float, 4>{value[0], value[1], value[2], value[3]}));
      ++color;
    }
    else if (aspect)
      clears.emplace_back(aspect, 0, vk::ClearDepthStencilValue(properties.clearDepth, properties.clearStencil));
  }
  if (clears.empty())
    return;
  const Vec4i32& region = properties.region;
  const vk::Rect2D rect(vk::Offset2D(region[0], region[1]),
                        vk::Extent2D(static_cast<uint32_t>(std::max(region[2], 0)),
                                     static_cast<uint32_t>(std::max(region[3], 0))));
  if (!beginRendering(c.renderTarget, rect))
    return;
  // The clear covers the pass's area: the region clamped to the attachments.
  const std::vector<vk::ClearRect> rects(clears.size(), vk::ClearRect(m_commandState->renderingInfo.renderArea, 0, 1));
  m_frameManager.getCommandBuffer().clearAttachments(clears, rects);
}

// Blits.

void Renderer::execute(CommandBlit& c)
{
  auto source = find(c.srcRenderTarget, "blit from", "render target");
  auto destination = find(c.destRenderTarget, "blit into", "render target");
  if (!source || !destination)
    return;
  endRendering();
  const vk::CommandBuffer commandBuffer = m_frameManager.getCommandBuffer();
  const BlitProperties& properties = c.properties;
  // Make sure both targets have their views and records.
  source->getImageViews(m_device, m_frameManager);
  destination->getImageViews(m_device, m_frameManager);

  if (source->getNumSamples() != vk::SampleCountFlagBits::e1 &&
      destination->getNumSamples() == vk::SampleCountFlagBits::e1)
  {
    // A multisampled source is resolved by a pass that draws nothing.
    const auto area = corners(properties.destRect);
    const vk::Rect2D renderArea(vk::Offset2D(std::min(area[0].x, area[1].x), std::min(area[0].y, area[1].y)),
                                vk::Extent2D(static_cast<uint32_t>(std::abs(area[1].x - area[0].x)),
                                             static_cast<uint32_t>(std::abs(area[1].y - area[0].y))));
    std::vector<vk::RenderingAttachmentInfo> colors;
    const auto& sourceColors = source->getColorRenderingAttachmentInfos(m_device, m_frameManager);
    const auto& destinationColors = destination->getColorRenderingAttachmentInfos(m_device, m_frameManager);
    if (properties.mask & COLOR_BUFFER)
    {
      // Only the attachments both targets have.
      for (size_t i = 0; i < sourceColors.size() && i < destinationColors.size(); ++i)
      {
        vk::RenderingAttachmentInfo info = sourceColors[i];
        info.setResolveMode(vk::ResolveModeFlagBits::eAverage)
          .setResolveImageView(destinationColors[i].imageView)
          .setResolveImageLayout(vk::ImageLayout::eColorAttachmentOptimal);
        colors.push_back(info);
      }
    }
    vk::RenderingAttachmentInfo depth = source->getDepthRenderingAttachmentInfo(m_device, m_frameManager);
    vk::RenderingAttachmentInfo stencil = source->getStencilRenderingAttachmentInfo(m_device, m_frameManager);
    const bool resolveDepth = (properties.mask & DEPTH_BUFFER) && depth.imageView;
    const bool resolveStencil = (properties.mask & STENCIL_BUFFER) && stencil.imageView;
    if (resolveDepth)
      depth.setResolveMode(vk::ResolveModeFlagBits::eMin)
        .setResolveImageView(destination->getDepthRenderingAttachmentInfo(m_device, m_frameManager).imageView)
        .setResolveImageLayout(vk::ImageLayout::eDepthAttachmentOptimal);
    if (resolveStencil)
      stencil.setResolveMode(vk::ResolveModeFlagBits::eMax)
        .setResolveImageView(destination->getStencilRenderingAttachmentInfo(m_device, m_frameManager).imageView)
        .setResolveImageLayout(vk::ImageLayout::eStencilAttachmentOptimal);
    // Both targets' textures in their attachment layouts.
    CommandState transitions;
    transitions.preRender(commandBuffer, *source, m_device, m_frameManager);
    transitions.preRender(commandBuffer, *destination, m_device, m_frameManager);
    const vk::RenderingInfo info({}, renderArea, 1, 0, colors, resolveDepth ? &depth : nullptr,
                                 resolveStencil ? &stencil : nullptr);
    commandBuffer.beginRendering(info);
    commandBuffer.endRendering();
    return;
  }

  // Single-sampled targets: an image blit per attachment, scaling between the rectangles.
  const TargetEntries from = entriesOf(*source);
  const TargetEntries to = entriesOf(*destination);
  const auto srcArea = corners(properties.srcRect);
  const auto destArea = corners(properties.destRect);
  const auto blit = [&](const AttachmentEntry& src, const AttachmentEntry& dst, vk::Filter filter) {
    if (!src.texture || !dst.texture)
      return;
    const vk::ImageAspectFlags aspect = formatAspects(src.texture->getImageCreateInfo().format);
    src.texture->transitionRange(commandBuffer, wholeImage(*src.texture), vk::ImageLayout::eTransferSrcOptimal,
                                 S::eBlit, A::eTransferRead);
    dst.texture->transitionRange(commandBuffer, wholeImage(*dst.texture), vk::ImageLayout::eTransferDstOptimal,
                                 S::eBlit, A::eTransferWrite);
    const vk::ImageBlit region(vk::ImageSubresourceLayers(aspect, src.mipLevel, src.layer, 1), srcArea,
                               vk::ImageSubresourceLayers(formatAspects(dst.texture->getImageCreateInfo().format),
                                                          dst.mipLevel, dst.layer, 1),
                               destArea);
    src.texture->blitToImage(commandBuffer, *dst.texture, region, filter);
  };
  if (properties.mask & COLOR_BUFFER)
  {
    const vk::Filter filter = properties.blitFilter == TEX_FILTER_LINEAR ? vk::Filter::eLinear : vk::Filter::eNearest;
    for (size_t i = 0; i < from.colors.size() && i < to.colors.size(); ++i)
      blit(from.colors[i], to.colors[i], filter);
  }
  // Depth and stencil are copied without filtering; a combined texture goes once.
  if (properties.mask & DEPTH_BUFFER)
    blit(from.depth, to.depth, vk::Filter::eNearest);
  if ((properties.mask & STENCIL_BUFFER) &&
      !((properties.mask & DEPTH_BUFFER) && from.stencil.texture == from.depth.texture && to.stencil.texture == to.depth.texture))
    blit(from.stencil, to.stencil, vk::Filter::eNearest);
}

} // namespace vulkan
} // namespace dazeridodeda

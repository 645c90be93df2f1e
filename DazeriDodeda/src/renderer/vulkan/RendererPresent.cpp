// Present, reverse present and test frames of the Vulkan renderer: describing the default
// textures to the frame description, and moving pixels through the host when memory is not
// shared with OpenGL.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/PresentFrameVk.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"
#include "utils/BufferConverter.h"

#include <DazeriDodeda/FramebufferParameterVkEventArg.h>

#include <Quillon/SoGraphicalTestSingleton.h>

#include <vulkan/vulkan_format_traits.hpp>

#include <algorithm>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

size_t imageByteCount(const vk::ImageCreateInfo& info)
{
  return static_cast<size_t>(vk::blockSize(info.format)) * info.arrayLayers * info.extent.width *
         info.extent.height * info.extent.depth;
}

// Rows swapped top for bottom; on an odd height the middle row stays.
void flipRows(std::vector<uint8_t>& pixels, size_t rowBytes, uint32_t height)
{
  for (uint32_t row = 0; row < height / 2; ++row)
    std::swap_ranges(pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes,
                     pixels.begin() + (height - 1 - row) * rowBytes);
}

} // namespace

PresentFrame* Renderer::getPresentFrame() const
{
  Renderer& self = const_cast<Renderer&>(*this);
  std::lock_guard<std::mutex> lock(self.m_mutex);
  try
  {
    self.setupPresent(COLOR_BUFFER);
    self.setupPresent(DEPTH_BUFFER);
  }
  catch (const std::exception& e)
  {
    // No default textures yet, or a format the frame description cannot carry.
    Logger::error("[Renderer] Cannot present the frame: {}", e.what());
    return nullptr;
  }
  m_renderedFramebufferParameter->setFramesInFlightIndex(m_frameManager.framesInFlightIndex());
  m_renderedFramebufferParameter->setSize(SbVec2i32(static_cast<int32_t>(m_rtWidth), static_cast<int32_t>(m_rtHeight)));
  return m_presentFrame.get();
}

ReversePresentFrame* Renderer::getReversePresentFrame() const
{
  Renderer& self = const_cast<Renderer&>(*this);
  std::lock_guard<std::mutex> lock(self.m_mutex);
  try
  {
    self.setupReversePresent(COLOR_BUFFER);
    self.setupReversePresent(DEPTH_BUFFER);
  }
  catch (const std::exception& e)
  {
    Logger::error("[Renderer] Cannot reverse present the frame: {}", e.what());
    return nullptr;
  }
  m_renderedFramebufferParameter->setFramesInFlightIndex(m_frameManager.framesInFlightIndex());
  m_renderedFramebufferParameter->setPreviousFrameWorkingState(m_frameManager.getPreviousFrameWorkState());
  m_renderedFramebufferParameter->setSize(SbVec2i32(static_cast<int32_t>(m_rtWidth), static_cast<int32_t>(m_rtHeight)));
  return m_reversePresentFrame.get();
}

FramebufferParameterEventArg* Renderer::getFramebufferParameters() const
{
  return m_renderedFramebufferParameter.get();
}

void Renderer::presentFrameSync()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frameManager.presentFrameSync();
}

void Renderer::reversePresentFrameSync()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_canUseExternalMemory)
  {
    reversePresentFrame(COLOR_BUFFER);
    reversePresentFrame(DEPTH_BUFFER);
  }
  m_frameManager.reversePresentFrameSync();
}

void Renderer::setDefaultColorRenderTexture(TextureHandle handle)
{
  RendererBase::setDefaultColorRenderTexture(handle);
  m_defaultFramebufferTextureInfos[COLOR_BUFFER].handle = handle;
}

void Renderer::setDefaultDepthStencilRenderTexture(TextureHandle handle)
{
  RendererBase::setDefaultDepthStencilRenderTexture(handle);
  m_defaultFramebufferTextureInfos[DEPTH_BUFFER].handle = handle;
}

bool Renderer::refreshDefaultTextureInfos(TargetBuffer target, Texture*& texture)
{
  TextureInfos& entry = m_defaultFramebufferTextureInfos.at(target);
  std::shared_ptr<Texture> object = m_resources.get(entry.handle);
  if (!object)
    throw std::out_of_range("the default texture of the target does not exist");
  texture = object.get();
  const TextureProperties& properties = texture->getProperties();
  const bool dirty =
    entry.width != properties.width || entry.height != properties.height || entry.format != properties.texFormat;
  if (dirty)
  {
    entry.width = properties.width;
    entry.height = properties.height;
    entry.format = properties.texFormat;
  }
  return dirty;
}

void Renderer::describeInterop(TargetBuffer target, Texture& texture)
{
  const TextureProperties& properties = texture.getProperties();
  const vk::MemoryRequirements requirements = m_device.getImageMemoryRequirements(texture.getImage());
  m_renderedFramebufferParameter->setInteropInfos(target, texture.getImageCreateInfo().mipLevels,
                                                  texture.getMemoryHandle(m_memoryAllocator), properties.width,
                                                  properties.height, properties.texFormat, requirements.size,
                                                  texture.isMemoryUsingDedicatedAlloc());
}

std::vector<uint8_t> Renderer::readTextureSync(Texture& texture)
{
  std::vector<uint8_t> bytes(imageByteCount(texture.getImageCreateInfo()));
  texture.getDataSync(m_memoryAllocator, m_frameManager, bytes.data(), bytes.size());
  return bytes;
}

void Renderer::setupPresent(TargetBuffer target)
{
  Texture* texture = nullptr;
  const bool dirty = refreshDefaultTextureInfos(target, texture);
  const TextureProperties& properties = texture->getProperties();
  if (!m_canUseExternalMemory)
  {
    const std::vector<uint8_t> bytes = readTextureSync(*texture);
    if (dirty)
      m_renderedFramebufferParameter->setPresentCopyInfos(target, properties.width, properties.height,
                                                          properties.texFormat, bytes.data(), 0);
    else
      m_renderedFramebufferParameter->setPresentCopyData(target, bytes.data(), 0);
  }
  else if (dirty)
    describeInterop(target, *texture);
}

void Renderer::setupReversePresent(TargetBuffer target)
{
  Texture* texture = nullptr;
  if (!refreshDefaultTextureInfos(target, texture))
    return;
  const TextureProperties& properties = texture->getProperties();
  if (m_canUseExternalMemory)
    describeInterop(target, *texture);
  else
    m_renderedFramebufferParameter->setReversePresentCopyInfos(target, properties.width, properties.height,
                                                               properties.texFormat);
}

void Renderer::reversePresentFrame(TargetBuffer target)
{
  const auto entry = m_defaultFramebufferTextureInfos.find(target);
  if (entry == m_defaultFramebufferTextureInfos.end())
    return;
  std::shared_ptr<Texture> texture = m_resources.get(entry->second.handle);
  std::vector<uint8_t>& bytes = m_renderedFramebufferParameter->getTextureInfos(target).reversePresentData;
  if (!texture || bytes.empty())
    return;
  TextureProperties properties = texture->getProperties();
  properties.imgData.assign(1, bytes.data());
  texture->update(m_device, m_memoryAllocator, m_frameManager, properties);
}

void Renderer::qlnTestWriteFrame(uint64_t frameNumber)
{
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  if (!service.isFrameNeeded(static_cast<int>(frameNumber)))
    return;
  std::shared_ptr<Texture> texture = m_resources.get(m_colorRenderTexture);
  if (!texture)
  {
    Logger::error("[Renderer] Frame {} is wanted but there is no default colour texture.", frameNumber);
    return;
  }
  std::vector<uint8_t> pixels = readTextureSync(*texture);
  const vk::ImageCreateInfo& info = texture->getImageCreateInfo();
  const TextureProperties& properties = texture->getProperties();
  const size_t count = static_cast<size_t>(info.extent.width) * info.extent.height * info.extent.depth * info.arrayLayers;
  if (properties.texFormat != TEX_FORMAT_RGBA8)
  {
    std::vector<uint8_t> rgba(count * 4);
    if (!BufferConverter::convert(pixels.data(), BufferConverter::getNumComponents(preTranslate(properties.texFormat)),
                                  getDataType(info.format), rgba.data(), TEX_FORMAT_RGBA8, count,
                                  SbVec4d(0, 0, 0, 1)))
    {
      Logger::error("[Renderer] Frame {} cannot be converted to 8-bit RGBA.", frameNumber);
      return;
    }
    pixels.swap(rgba);
  }
  flipRows(pixels, static_cast<size_t>(info.extent.width) * 4, info.extent.height);
  service.writeFrame(pixels.data(),
                     SbVec2i32(static_cast<int32_t>(info.extent.width), static_cast<int32_t>(info.extent.height)),
                     static_cast<int>(frameNumber));
}

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// The description of a frame of the Vulkan back end on its way to the caller's OpenGL
// framebuffer (present) and back (reverse present): the frame's size and slot, and per target
// buffer (colour, depth-stencil) the image's size and format with either a host copy of its
// pixels or an exported descriptor of its memory. Inside the caller's OpenGL context the record
// also makes and keeps the OpenGL objects that mirror the frame: one texture per target (on
// imported memory in external-memory mode) and three semaphores per frame in flight.
//
// Exported descriptors are owned: each is closed unless OpenGL took it over by importing it.

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/FramebufferParameterEventArg.h>
#include <DazeriDodeda/MemoryHandle.h>
#include <DazeriDodeda/TextureFormat.h>
#include <DazeriDodeda/WorkState.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace dazeridodeda
{

class FramebufferParameterVkEventArg : public FramebufferParameterEventArg
{
public:
  struct TextureInfos
  {
    uint32_t width = 0;
    uint32_t height = 0;
    TextureFormat textureFormat = TEX_FORMAT_NONE;
    uint32_t mipLevels = 1;
    uint64_t memorySize = 0;
    bool dedicatedMemory = false;
    std::vector<uint8_t> presentData;
    bool dirty = true;
    size_t rowPitch = 0;
    std::vector<uint8_t> reversePresentData;

    // Raises "[FramebufferParameterVkEventArg] Memory handle already set." while one is held.
    void setMemoryHandle(MemoryHandle handle);
    // Hands the held descriptor over to the caller.
    MemoryHandle takeMemoryHandle() const { return std::move(m_hMemory); }
    bool hasMemoryHandle() const { return m_hMemory.isValid(); }

  private:
    mutable MemoryHandle m_hMemory;
  };

  // OpenGL objects of one target.
  struct GLData
  {
    unsigned glMemory = 0;
    unsigned glTex = 0;
  };

  // OpenGL semaphores of one frame in flight.
  struct Frame
  {
    unsigned glReversePresent = 0;
    unsigned glRender = 0;
    unsigned glPresent = 0;
  };

  FramebufferParameterVkEventArg();
  // Deletes the OpenGL objects when an OpenGL context is current.
  ~FramebufferParameterVkEventArg() override;

  FramebufferParameterVkEventArg(const FramebufferParameterVkEventArg&) = delete;
  FramebufferParameterVkEventArg& operator=(const FramebufferParameterVkEventArg&) = delete;

  // Filled by the renderer.
  void setPresentCopyInfos(TargetBuffer target, uint32_t width, uint32_t height, TextureFormat format,
                           const void* data, size_t rowPitch);
  void setPresentCopyData(TargetBuffer target, const void* data, size_t rowPitch);
  void setReversePresentCopyInfos(TargetBuffer target, uint32_t width, uint32_t height, TextureFormat format);
  void setInteropInfos(TargetBuffer target, uint32_t mipLevels, MemoryHandle memoryHandle, uint32_t width,
                       uint32_t height, TextureFormat format, uint64_t memorySize, bool dedicatedMemory);
  void setFramesInFlightCount(size_t count) { m_framesInFlightCount = count; }
  void setFramesInFlightIndex(size_t index) { m_framesInFlightIndex = index; }
  void setPreviousFrameWorkingState(vulkan::WorkState state) { m_previousFrameWorkingState = state; }
  void setUseExternalMemory(bool use) { m_useExternalMemory = use; }
  // Accepted once: raises "[FramebufferParameterVkEventArg] Semaphore handles already set."
  void setSemaphoreHandles(std::vector<SemaphoreHandles> handles);

  // Read by the present objects, in the caller's OpenGL context.
  const TextureInfos& getTextureInfos(TargetBuffer target) const { return m_texturesInfos.at(target); }
  TextureInfos& getTextureInfos(TargetBuffer target) { return m_texturesInfos.at(target); }
  unsigned getTexId(TargetBuffer target) const { return m_glDatas.at(target).glTex; }
  unsigned getColorTexId() const { return getTexId(COLOR_BUFFER); }
  unsigned getDepthTexId() const { return getTexId(DEPTH_BUFFER); }
  // Makes a new texture (on newly imported memory in external-memory mode) when the target's
  // size or format changed; the new texture is left bound to GL_TEXTURE_2D.
  bool recreateGLTexture(TargetBuffer target) const;
  const Frame& getCurrentFrame() const { return getFrame(m_framesInFlightIndex); }
  const Frame& getPreviousFrame() const;
  size_t previousFrameIndex() const;
  vulkan::WorkState getPreviousFrameWorkingState() const { return m_previousFrameWorkingState; }
  size_t framesInFlightIndex() const { return m_framesInFlightIndex; }
  size_t framesInFlightCount() const { return m_framesInFlightCount; }
  bool useExternalMemory() const { return m_useExternalMemory; }
  bool hasSemaphoreHandles() const { return !m_sharedSemaphoreHandles.empty(); }

  // Bytes per pixel of the formats a frame is presented with (out_of_range for others).
  static size_t bytesPerPixel(TextureFormat format);

private:
  void setCommonInfos(TargetBuffer target, uint32_t width, uint32_t height, TextureFormat format);
  const Frame& getFrame(size_t index) const;
  void updateTextureCommon(TargetBuffer target) const;
  void updateTextureInterop(TargetBuffer target) const;

  std::map<TargetBuffer, TextureInfos> m_texturesInfos;
  mutable std::map<TargetBuffer, GLData> m_glDatas;
  mutable std::vector<Frame> m_framesInFlight;
  vulkan::WorkState m_previousFrameWorkingState = vulkan::WorkState::NONE;
  size_t m_framesInFlightCount = 0;
  size_t m_framesInFlightIndex = 0;
  mutable std::vector<SemaphoreHandles> m_sharedSemaphoreHandles;
  bool m_useExternalMemory = false;
};

} // namespace dazeridodeda

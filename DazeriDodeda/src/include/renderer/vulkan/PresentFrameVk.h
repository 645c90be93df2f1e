#pragma once
// How a Vulkan frame reaches the caller's OpenGL framebuffer and back, in the caller's current
// OpenGL context. PresentFrame_GL draws the frame's colour and depth into the current draw
// framebuffer with a full-screen triangle; ReversePresentFrame_GL copies the current draw
// framebuffer into the frame. Both take a FramebufferParameterVkEventArg and work either from
// imported Vulkan memory synchronised by imported semaphores (external-memory mode) or from
// host copies of the pixels. Both leave the caller's OpenGL state as they found it.

#include <DazeriDodeda/FramebufferParameterVkEventArg.h>
#include <DazeriDodeda/GL/FPSViewer.h>
#include <DazeriDodeda/PresentFrame.h>
#include <DazeriDodeda/ReversePresentFrame.h>

#include <Quillon/SoGLGlew.h>

#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class PresentFrame_GL : public PresentFrame
{
public:
  enum CheckStatus : int
  {
    UNCHECKED = -1,
    UNSUPPORTED = 0,
    SUPPORTED = 1
  };

  PresentFrame_GL() = default;
  ~PresentFrame_GL() override;
  PresentFrame_GL(const PresentFrame_GL&) = delete;
  PresentFrame_GL& operator=(const PresentFrame_GL&) = delete;

  void presentFrame(const FramebufferParameterEventArg* parameters) override;

  // The current context has GL_EXT_memory_object(_fd) and GL_EXT_semaphore(_fd); decided once
  // per process by the first call with a current context.
  static bool isInteropSupported();
  // Sets the process-wide answer (tests stand in for an interop-capable context).
  static void setInteropSupport(CheckStatus status) { s_interopSupported = status; }
  // Decides the present path: interop only with an interop-capable context and a record in
  // external-memory mode.
  static bool usesInterop(const FramebufferParameterVkEventArg& record)
  {
    return record.useExternalMemory() && isInteropSupported();
  }

  // Depth-stencil texels between Vulkan (depth in the low 24 bits) and OpenGL's
  // GL_UNSIGNED_INT_24_8 (depth in the high 24 bits): left by 8 bits to OpenGL, right back.
  static void toGLDepthStencil(const uint8_t* source, uint8_t* destination, size_t texels);
  static void toVulkanDepthStencil(uint8_t* data, size_t texels);

private:
  void presentHostCopy(const FramebufferParameterVkEventArg& record);
  void presentInterop(const FramebufferParameterVkEventArg& record);

  GLuint m_fullScreenShader = 0;
  FPSViewer m_FPSViewer;
  std::vector<uint8_t> m_depthScratch;
  static CheckStatus s_interopSupported;
};

class ReversePresentFrame_GL : public ReversePresentFrame
{
public:
  ReversePresentFrame_GL() = default;
  ~ReversePresentFrame_GL() override;
  ReversePresentFrame_GL(const ReversePresentFrame_GL&) = delete;
  ReversePresentFrame_GL& operator=(const ReversePresentFrame_GL&) = delete;

  void reversePresentFrame(const FramebufferParameterEventArg* parameters) override;

private:
  void reverseHostCopy(FramebufferParameterVkEventArg& record);
  void reverseInterop(const FramebufferParameterVkEventArg& record);

  GLuint m_drawFboId = 0;
};

// Presents into a Vulkan consumer: not settled, so they do nothing.
class PresentFrame_Vk : public PresentFrame
{
public:
  void presentFrame(const FramebufferParameterEventArg*) override {}
};

class ReversePresentFrame_Vk : public ReversePresentFrame
{
public:
  void reversePresentFrame(const FramebufferParameterEventArg*) override {}
};

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// The OpenGL back end's context. It owns an EGL context of its own that shares objects with the
// context current on the caller's thread when it is made, probes that context's version, vendor,
// extensions and limits, chooses the 4.1 or the 4.6 renderer and, in multithreaded mode, starts
// the render thread that keeps the engine's context current.

#include "context/ContextBase.h"
#include "utils/GL/GlewContext.h"
#include "utils/GL/RenderingWindow.h"

#include <Quillon/SbGraphicsCapabilities.h>
#include <Quillon/SbString.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dazeridodeda
{

// The engine's EGL context and what belongs to it.
struct ContextDescriptor
{
  ContextDescriptor() = default;
  ContextDescriptor(ContextDescriptor&& other) noexcept { *this = std::move(other); }
  ContextDescriptor& operator=(ContextDescriptor&& other) noexcept
  {
    renderingWindow = std::move(other.renderingWindow);
    context = other.context;
    capabilities = other.capabilities;
    return *this;
  }

  std::shared_ptr<utils::RenderingWindow> renderingWindow;
  void* context = nullptr;
  quillon::helper::SbGraphicsCapabilities capabilities;
};

// What the capability probe reads from a current context.
struct GLContextInfo
{
  int majorVersion = 0;
  int minorVersion = 0;
  int profileMask = 0;
  std::string vendor;
  std::string renderer;
  std::set<std::string> extensions;
  int maxViewportDims[2] = {0, 0};
  int maxTextureSize = 0;
  int max3DTextureSize = 0;
  int maxVertexAttribs = 0;
  int maxUniformBlockSize = 0;
  int maxComputeWorkGroupCount[3] = {0, 0, 0};
  int maxComputeWorkGroupSize[3] = {0, 0, 0};
  int maxComputeWorkGroupInvocations = 0;

  // Reads everything from the context current on the calling thread.
  static GLContextInfo fromCurrentContext();
};

class ContextGL : public ContextBase
{
public:
  explicit ContextGL(uint8_t flags);
  ~ContextGL() override;

  bool isValid() const override;
  // Throws std::runtime_error "can't create a GL context" when no context can be made.
  void initialize() override;
  // Probes through a temporary context when the context is not initialised yet.
  const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() override;
  bool bind() override;
  void unbind() override;

  void* getContext() const { return m_descriptor.context; }
  void* getDisplay() const;
  void* getDrawable() const;

  ContextDescriptor createContext() const;
  void fetchGraphicsCapabilities(ContextDescriptor& descriptor) const;
  std::vector<int> getContextAttribs(int major, int minor) const;

  // Fills the capability record from what a context reported; 'preferredRenderer' is the
  // upper-cased renderer preference ("GL41" reports version 410).
  static void fillGraphicsCapabilities(const GLContextInfo& info, const SbString& preferredRenderer,
                                       quillon::helper::SbGraphicsCapabilities& capabilities);
  // The 4.6 renderer serves contexts of version 4.3 and above.
  static bool usesRendererGL46(const quillon::helper::SbGraphicsCapabilities& capabilities);

  // Drops the calling thread's loader object for a native context that goes away.
  static void destroyContext(void* context);
  static SoGLGlew* getGlewContextInfo();

private:
  // Destroys the EGL context of a descriptor and the calling thread's loader object for it.
  static void releaseDescriptor(ContextDescriptor& descriptor);

  ContextDescriptor m_descriptor;
  void* m_previousContext = nullptr;
  void* m_previousDrawable = nullptr;
  void* m_previousDisplay = nullptr;
};

} // namespace dazeridodeda

#include "context/GL/ContextGL.h"

#include "renderer/GL/RendererGL41.h"
#include "renderer/GL/RendererGL46.h"
#include "utils/GL/ContextHelpers.h"
#include "utils/Logger.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoPreferences.h>

#include <stdexcept>

namespace dazeridodeda
{
namespace
{
bool hasExtension(const GLContextInfo& info, const char* name)
{
  return info.extensions.count(name) != 0;
}

std::string glString(GLenum name)
{
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}
} // namespace

GLContextInfo GLContextInfo::fromCurrentContext()
{
  GLContextInfo info;
  glGetIntegerv(GL_MAJOR_VERSION, &info.majorVersion);
  glGetIntegerv(GL_MINOR_VERSION, &info.minorVersion);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &info.profileMask);
  info.vendor = glString(GL_VENDOR);
  info.renderer = glString(GL_RENDERER);
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
  {
    const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (name)
      info.extensions.insert(reinterpret_cast<const char*>(name));
  }
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, info.maxViewportDims);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &info.max3DTextureSize);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &info.maxVertexAttribs);
  glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &info.maxUniformBlockSize);
  for (GLuint i = 0; i < 3; ++i)
  {
    glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, i, &info.maxComputeWorkGroupCount[i]);
    glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_SIZE, i, &info.maxComputeWorkGroupSize[i]);
  }
  glGetIntegerv(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS, &info.maxComputeWorkGroupInvocations);
  return info;
}

ContextGL::ContextGL(uint8_t flags) : ContextBase(flags, 1) {}

ContextGL::~ContextGL()
{
  killRenderer();
  if (!isValid())
    return;
  // Without a render thread nobody shut the renderer down: its OpenGL objects live in the share
  // group of the caller's context and would outlive this one.
  if (!isMultithreaded() && getRenderer() && bind())
  {
    getRenderer()->shutdown();
    unbind();
  }
  releaseDescriptor(m_descriptor);
}

bool ContextGL::isValid() const
{
  return m_descriptor.context != nullptr;
}

void* ContextGL::getDisplay() const
{
  return m_descriptor.renderingWindow ? m_descriptor.renderingWindow->getDisplay() : nullptr;
}

void* ContextGL::getDrawable() const
{
  return m_descriptor.renderingWindow ? m_descriptor.renderingWindow->getDrawable() : nullptr;
}

void ContextGL::initialize()
{
  // A second call would orphan the first EGL context and renderer.
  if (isValid())
    return;
  m_descriptor = createContext();
  const SbString type = RendererBase::getPreferredRendererType();
  RendererBase* renderer = createRenderer();
  if (!renderer)
  {
    if (type != "GL" && type != "GL41")
      Logger::warn("Unknown render engine {}, falling back to GL.", type.toStdString());
    if (usesRendererGL46(m_descriptor.capabilities))
      renderer = new RendererGL46(hasDebug());
    else
      renderer = new RendererGL41(hasDebug());
  }
  setRenderer(renderer);
  if (isValid() && wantsRenderThread())
    launchRenderThread();
}

const quillon::helper::SbGraphicsCapabilities& ContextGL::getGraphicsCapabilities()
{
  if (!isValid())
  {
    ContextDescriptor probe = createContext();
    releaseDescriptor(probe);
    m_descriptor.capabilities = probe.capabilities;
  }
  return m_descriptor.capabilities;
}

bool ContextGL::bind()
{
  if (!isMultithreaded())
  {
    m_previousContext = utils::GL::getCurrentContext();
    m_previousDrawable = utils::GL::getCurrentDrawable();
    m_previousDisplay = utils::GL::getCurrentDisplay();
  }
  const bool bound = utils::GL::makeCurrent(getDisplay(), EGL_NO_SURFACE, m_descriptor.context);
  if (bound)
    initGlewForCurrentContext();
  return bound;
}

void ContextGL::unbind()
{
  utils::GL::makeCurrent(getDisplay(), EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (!isMultithreaded() && m_previousContext != nullptr)
    utils::GL::makeCurrent(m_previousDisplay, m_previousDrawable, m_previousContext);
}

std::vector<int> ContextGL::getContextAttribs(int major, int minor) const
{
  static const bool isCoreProfile = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  std::vector<int> attribs;
  if (isCoreProfile)
    attribs.insert(attribs.end(), {EGL_CONTEXT_MAJOR_VERSION, major, EGL_CONTEXT_MINOR_VERSION, minor,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT});
  if (hasDebug())
    attribs.insert(attribs.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
  attribs.push_back(EGL_NONE);
  return attribs;
}

ContextDescriptor ContextGL::createContext() const
{
  void* sharedDisplay = nullptr;
  void* sharedDrawable = nullptr;
  void* sharedContext = nullptr;
  if (isShared())
  {
    sharedDisplay = utils::GL::getCurrentDisplay();
    sharedDrawable = utils::GL::getCurrentDrawable();
    sharedContext = utils::GL::getCurrentContext();
  }

  ContextDescriptor descriptor;
  descriptor.renderingWindow = std::make_shared<utils::RenderingWindow>(SbVec2i32(1, 1));
  utils::RenderingWindow& window = *descriptor.renderingWindow;
  void* const share = sharedContext ? sharedContext : EGL_NO_CONTEXT;
  descriptor.context =
      utils::GL::createContextAttribs(window.getDisplay(), window.getFormat().getVisualInfo(), share, true,
                                      getContextAttribs(PREFERRED_GL_MAJOR_VERSION, PREFERRED_GL_MINOR_VERSION));
  if (!descriptor.context)
    descriptor.context =
        utils::GL::createContextAttribs(window.getDisplay(), window.getFormat().getVisualInfo(), share, true,
                                        getContextAttribs(REQUIRED_GL_MAJOR_VERSION, REQUIRED_GL_MINOR_VERSION));
  if (!descriptor.context)
    throw std::runtime_error("can't create a GL context");

  fetchGraphicsCapabilities(descriptor);
  if (sharedContext)
    utils::GL::makeCurrent(sharedDisplay, sharedDrawable, sharedContext);
  return descriptor;
}

void ContextGL::fetchGraphicsCapabilities(ContextDescriptor& descriptor) const
{
  void* const display = descriptor.renderingWindow->getDisplay();
  utils::GL::makeCurrent(display, EGL_NO_SURFACE, descriptor.context);
  glewGetContext();
  fillGraphicsCapabilities(GLContextInfo::fromCurrentContext(), RendererBase::getPreferredRendererType(),
                           descriptor.capabilities);
  utils::GL::makeCurrent(display, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void ContextGL::fillGraphicsCapabilities(const GLContextInfo& info, const SbString& preferredRenderer,
                                         quillon::helper::SbGraphicsCapabilities& caps)
{
  const int profile = (info.profileMask & 1) ? info.profileMask : 2;
  caps.apiName = "OPENGL";
  caps.version = preferredRenderer == "GL41" ? 410 : info.majorVersion * 100 + info.minorVersion * 10;
  caps.profile = profile;
  if (caps.version <= 409)
    Logger::error("Quillon 10 requires at least OpenGL 4.1 support while this device only supports OpenGL version {}.{}",
                  info.majorVersion, info.minorVersion);

  const std::string& vendor = info.vendor;
  if (vendor.find("NVIDIA") != std::string::npos)
    caps.vendor = "GPU_NVIDIA";
  else if (vendor.find("ATI") != std::string::npos)
    caps.vendor = "GPU_ATI";
  else if (vendor.find("Intel") != std::string::npos)
    caps.vendor = "GPU_INTEL";
  else if (vendor.find("Mesa") != std::string::npos)
    caps.vendor = "GPU_MESA";
  caps.renderer = info.renderer.c_str();

  const int version = caps.version;
  caps.gpuMemoryInfoNVX = hasExtension(info, "GL_NVX_gpu_memory_info");
  caps.meminfoATI = hasExtension(info, "GL_ATI_meminfo");
  caps.gpuShaderFp64 = version >= 400 || hasExtension(info, "GL_ARB_gpu_shader_fp64");
  caps.shaderAtomicInt64 = hasExtension(info, "GL_NV_shader_atomic_int64");
  caps.lineStipple = (profile & 2) != 0;
  caps.shaderAtomicCounters = version >= 420 || hasExtension(info, "GL_ARB_shader_atomic_counters");
  caps.shaderImageLoadStore = version >= 420 || hasExtension(info, "GL_ARB_shader_image_load_store");
  caps.shaderImageSize = version >= 430 || hasExtension(info, "GL_ARB_shader_image_size");
  caps.shadingLanguage420pack = version >= 420 || hasExtension(info, "GL_ARB_shading_language_420pack");
  caps.textureCompressionS3tc = hasExtension(info, "GL_EXT_texture_compression_s3tc");
  caps.textureCompressionLatc = hasExtension(info, "GL_EXT_texture_compression_latc");
  caps.textureCompressionRgtc = hasExtension(info, "GL_ARB_texture_compression_rgtc");
  caps.textureCompressionConversion = 1;
  caps.shaderDrawID = version >= 460;
  caps.maxViewportSize = SbVec2i32(info.maxViewportDims[0], info.maxViewportDims[1]);
  caps.maxTextureSize = info.maxTextureSize;
  caps.max3DTextureSize = info.max3DTextureSize;
  caps.maxVertexAttribs = info.maxVertexAttribs;
  caps.maxFixedTextureUnits = 4;
  caps.maxUBOSize = info.maxUniformBlockSize;
  caps.maxComputeWorkGroupCount =
      SbVec3i32(info.maxComputeWorkGroupCount[0], info.maxComputeWorkGroupCount[1], info.maxComputeWorkGroupCount[2]);
  caps.maxComputeWorkGroupSize =
      SbVec3i32(info.maxComputeWorkGroupSize[0], info.maxComputeWorkGroupSize[1], info.maxComputeWorkGroupSize[2]);
  caps.maxComputeWorkGroupInvocations = info.maxComputeWorkGroupInvocations;
  ContextBase::applyCommonCapabilities(caps);
}

bool ContextGL::usesRendererGL46(const quillon::helper::SbGraphicsCapabilities& capabilities)
{
  return capabilities.version >= 430;
}

void ContextGL::destroyContext(void* context)
{
  utils::GL::GlewContextTables::destroyContext(context);
}

SoGLGlew* ContextGL::getGlewContextInfo()
{
  return utils::GL::GlewContextTables::getGlewContextInfo();
}

void ContextGL::releaseDescriptor(ContextDescriptor& descriptor)
{
  if (!descriptor.context)
    return;
  destroyContext(descriptor.context);
  utils::GL::destroyContext(descriptor.renderingWindow->getDisplay(), descriptor.context);
  descriptor.context = nullptr;
}

} // namespace dazeridodeda

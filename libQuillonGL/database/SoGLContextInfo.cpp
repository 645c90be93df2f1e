// Information, capabilities and swap control of SoGLContext.
#include <Quillon/SoGLContext.h>

#include <Quillon/SbGPUCapabilities.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoRef.h>

#include "SoGLContextRegistry.h"

#include <GL/glew.h>
#include <EGL/egl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

using quillon::helpers::SbOpenGLGraphicsExtensionCapabilities;

namespace
{
SbString glString(GLenum name)
{
  return SbString(reinterpret_cast<const char*>(glGetString(name)));
}

SbString formatted(const char* format, ...) QLN_PRINTF_FORMAT(1, 2);
SbString formatted(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  SbString text;
  text.vsprintf(format, args);
  va_end(args);
  return text;
}

int configAttribute(void* display, void* config, EGLint attribute)
{
  EGLint value = -1;
  if (display == nullptr || config == nullptr || eglGetConfigAttrib(display, config, attribute, &value) != EGL_TRUE)
    return -1;
  return value;
}

int glInteger(GLenum name)
{
  GLint value = -1;
  glGetIntegerv(name, &value);
  while (glGetError() != GL_NO_ERROR)
  {
  }
  return value;
}

void fillCapabilities(SbOpenGLGraphicsExtensionCapabilities& caps)
{
  auto has = [](const char* name) { return SoGLExtension::isAvailable(SbString("GL_") + name) ? 1u : 0u; };
  auto& e = caps.extensions;
  e.NVX_gpu_memory_info = has("NVX_gpu_memory_info");
  e.ATI_meminfo = has("ATI_meminfo");
  e.ARB_gpu_shader_fp64 = has("ARB_gpu_shader_fp64");
  e.NV_shader_atomic_int64 = has("NV_shader_atomic_int64");
  e.ARB_shader_atomic_counters = has("ARB_shader_atomic_counters");
  e.ARB_shader_image_load_store = has("ARB_shader_image_load_store");
  e.ARB_shading_language_420pack = has("ARB_shading_language_420pack");
  e.EXT_texture_compression_latc = has("EXT_texture_compression_latc");
  e.ARB_texture_compression_rgtc = has("ARB_texture_compression_rgtc");
  e.EXT_texture_array = has("EXT_texture_array");
  e.EXT_blend_func_separate = has("EXT_blend_func_separate");
  e.EXT_texture_filter_anisotropic = has("EXT_texture_filter_anisotropic");
  e.ARB_get_program_binary = has("ARB_get_program_binary");
  e.ARB_texture_rectangle = has("ARB_texture_rectangle");

  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  caps.version = major * 100 + minor * 10;
  const int mask = glInteger(GL_CONTEXT_PROFILE_MASK);
  caps.profile = mask == GL_CONTEXT_CORE_PROFILE_BIT            ? SbGPUCapabilities::CORE
                 : mask == GL_CONTEXT_COMPATIBILITY_PROFILE_BIT ? SbGPUCapabilities::COMPATIBILITY
                                                                : SbGPUCapabilities::NO_PROFILE;
  const SbString vendor = glString(GL_VENDOR);
  caps.vendor = vendor.contains("NVIDIA") ? SbGPUCapabilities::NVIDIA_GPU
                : vendor.contains("AMD")  ? SbGPUCapabilities::AMD_GPU
                : vendor.contains("Intel") ? SbGPUCapabilities::INTEL_GPU
                                           : SbGPUCapabilities::UNKNOWN_GPU;
  caps.renderer = glString(GL_RENDERER);
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  caps.maxViewportSize = SbVec2i32(viewport[0], viewport[1]);
  caps.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
  caps.max3DTextureSize = glInteger(GL_MAX_3D_TEXTURE_SIZE);
  caps.maxVertexAttribs = glInteger(GL_MAX_VERTEX_ATTRIBS);
  caps.maxFixedTextureUnits = glInteger(GL_MAX_TEXTURE_UNITS);
  caps.maxSamples = std::min(glInteger(GL_MAX_SAMPLES), 8);
}
} // namespace

SbString SoGLContext::getInfos()
{
  SbString handle;
  handle.setNum(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_context)), 16);
  return SbString("SoGLContext (") + handle + ")";
}

SbString SoGLContext::getDeviceName() const
{
  return glString(GL_RENDERER);
}

SbStringList SoGLContext::getSupportedExtensions()
{
  SbStringList list;
  bind();
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    list.append(new SbString(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))));
  unbind();
  return list;
}

SbString SoGLContext::buildInformation()
{
  SbString text;
  text += formatted("SoGLContext: Id: %d, SharedId: %d\n", m_id, getSharedId());
  text += formatted("\tDisplay: 0x%p (valid: %d), Drawable: 0x%lx (valid: %d), Context: 0x%p\n", getDisplay(),
                    int(m_displayIsValid), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_drawable)),
                    int(m_drawableIsValid), m_context);
  text += formatted("\tIs current: %d\n", int(isCurrent()));
  text += formatted("\tDisplay: (0x%p)\n", getDisplay());
  text += formatted("\tVisualInfo: (0x%p)\n", getVisualInfo());
  text += "\tGL attributes:\n";
  if (getCurrent(false) != this)
  {
    if (!tryBind())
    {
      text += "\t\t\tNOT AVAILABLE, cannot bind the context\n";
    }
    else
    {
      void* display = getDisplay();
      void* config = getVisualInfo();
      text += formatted("\t\t\tRed bits: %d\n", configAttribute(display, config, EGL_RED_SIZE));
      text += formatted("\t\t\tGreen bits: %d\n", configAttribute(display, config, EGL_GREEN_SIZE));
      text += formatted("\t\t\tBlue bits: %d\n", configAttribute(display, config, EGL_BLUE_SIZE));
      text += formatted("\t\t\tAlpha bits: %d\n", configAttribute(display, config, EGL_ALPHA_SIZE));
      text += formatted("\t\t\tDepth bits: %d\n", configAttribute(display, config, EGL_DEPTH_SIZE));
      text += formatted("\t\t\tStencil bits: %d\n", configAttribute(display, config, EGL_STENCIL_SIZE));
      text += formatted("\t\t\tSample buffers enabled: %d\n", configAttribute(display, config, EGL_SAMPLE_BUFFERS));
      text += formatted("\t\t\tSamples count: %d\n", configAttribute(display, config, EGL_SAMPLES));
      text += "\n\n";
      text += "\tVendor: " + glString(GL_VENDOR) + "\n";
      text += "\tVersion: " + glString(GL_VERSION) + "\n";
      text += "\tRenderer: " + glString(GL_RENDERER) + "\n";
      SbString extensions;
      GLint count = 0;
      glGetIntegerv(GL_NUM_EXTENSIONS, &count);
      for (GLint i = 0; i < count; ++i)
      {
        if (i > 0)
          extensions += " ";
        extensions += reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
      }
      text += "\tExtensions: " + extensions + "\n";
      unbind();
    }
  }
  return text;
}

void SoGLContext::printInformation()
{
  SoDebugError::postInfo("void SoGLContext::printInformation()", "%s", buildInformation().getString());
}

void SoGLContext::printCurrentContextInformation()
{
  if (SoGLContext* current = getCurrent(false))
    current->printInformation();
  else
    std::printf("SoGLContext::printCurrentContextInformation: No active context\n");
}

void SoGLContext::printContextsInformation()
{
  quillon::impl::GLContextRegistry::Lock lock;
  SoGLContext* current = getCurrent(false);
  std::printf("Current context is %d (0x%p)\n\n", current != nullptr ? current->m_id : 0, static_cast<void*>(current));
  const std::vector<SoGLContext*> contexts = quillon::impl::GLContextRegistry::contexts();
  for (SoGLContext* context : contexts)
    context->printInformation();
}

const SbGPUCapabilities& SoGLContext::getContextGraphicsCapabilities()
{
  if (!isBinded())
    bind();
  if (m_graphicCapabilities == nullptr)
  {
    auto* caps = new SbOpenGLGraphicsExtensionCapabilities;
    fillCapabilities(*caps);
    m_graphicCapabilities = caps;
  }
  return *m_graphicCapabilities;
}

const SbGPUCapabilities& SoGLContext::getGraphicsCapabilities()
{
  static SbOpenGLGraphicsExtensionCapabilities* processCaps = nullptr;
  static std::once_flag once;
  std::call_once(once, []() { processCaps = new SbOpenGLGraphicsExtensionCapabilities; });
  if (processCaps->version == 0)
  {
    SoRef<SoGLContext> temporary = new SoGLContext(true);
    temporary->bind();
    *processCaps = static_cast<const SbOpenGLGraphicsExtensionCapabilities&>(temporary->getContextGraphicsCapabilities());
    // getContextGraphicsCapabilities() keeps its own bind when it had to make one.
    while (temporary->isBinded())
      temporary->unbind();
  }
  return *processCaps;
}

bool SoGLContext::swapBuffers()
{
  if (m_drawable != nullptr)
    eglSwapBuffers(getDisplay(), m_drawable);
  return false;
}

void SoGLContext::setSwapInterval(int)
{
  if (m_context == nullptr)
  {
    SoDebugError::post("void SoGLContext::setSwapInterval(int)", "The context member of this object is NULL!");
    return;
  }
  bind();
  unbind();
}

bool SoGLContext::setVSyncEnabled(bool)
{
  bind();
  unbind();
  return false;
}

bool SoGLContext::isVSyncEnabled()
{
  bind();
  unbind();
  return false;
}

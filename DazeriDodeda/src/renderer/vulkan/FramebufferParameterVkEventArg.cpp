#include <DazeriDodeda/FramebufferParameterVkEventArg.h>

#include "renderer/GL/TranslatorGL.h"
#include "renderer/vulkan/GLExternalObjects.h"

#include <EGL/egl.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace dazeridodeda
{

namespace vulkan
{

namespace
{
GLExternalObjects& loadedTable()
{
  static GLExternalObjects table;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    auto load = [](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(eglGetProcAddress(name));
    };
    load(table.createMemoryObjects, "glCreateMemoryObjectsEXT");
    load(table.textureStorageMem2D, "glTextureStorageMem2DEXT");
    load(table.deleteMemoryObjects, "glDeleteMemoryObjectsEXT");
    load(table.memoryObjectParameteriv, "glMemoryObjectParameterivEXT");
    load(table.genSemaphores, "glGenSemaphoresEXT");
    load(table.waitSemaphore, "glWaitSemaphoreEXT");
    load(table.signalSemaphore, "glSignalSemaphoreEXT");
    load(table.deleteSemaphores, "glDeleteSemaphoresEXT");
    load(table.importMemoryFd, "glImportMemoryFdEXT");
    load(table.importSemaphoreFd, "glImportSemaphoreFdEXT");
  });
  return table;
}
} // namespace

const GLExternalObjects& GLExternalObjects::get()
{
  return loadedTable();
}

void GLExternalObjects::replace(const GLExternalObjects& table)
{
  loadedTable() = table;
}

} // namespace vulkan

namespace
{

bool hasCurrentContext()
{
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

} // namespace

void FramebufferParameterVkEventArg::TextureInfos::setMemoryHandle(MemoryHandle handle)
{
  if (m_hMemory.isValid())
    throw std::runtime_error("[FramebufferParameterVkEventArg] Memory handle already set.");
  m_hMemory = std::move(handle);
}

size_t FramebufferParameterVkEventArg::bytesPerPixel(TextureFormat format)
{
  static const std::map<TextureFormat, size_t> formatSizeMap = {
    {TEX_FORMAT_RGBA8, 4}, {TEX_FORMAT_RGBA16F, 8}, {TEX_FORMAT_RGBA32F, 16}, {TEX_FORMAT_DEPTH24_STENCIL8, 4}};
  return formatSizeMap.at(format);
}

FramebufferParameterVkEventArg::FramebufferParameterVkEventArg()
{
  for (TargetBuffer target : {COLOR_BUFFER, DEPTH_BUFFER})
  {
    m_texturesInfos.emplace(target, TextureInfos());
    m_glDatas.emplace(target, GLData());
  }
}

FramebufferParameterVkEventArg::~FramebufferParameterVkEventArg()
{
  if (!hasCurrentContext())
    return;
  const vulkan::GLExternalObjects& gl = vulkan::GLExternalObjects::get();
  for (auto& [target, data] : m_glDatas)
  {
    (void)target;
    if (data.glTex != 0)
      glDeleteTextures(1, &data.glTex);
    if (data.glMemory != 0 && gl.deleteMemoryObjects)
      gl.deleteMemoryObjects(1, &data.glMemory);
  }
  m_glDatas.clear();
  for (Frame& frame : m_framesInFlight)
  {
    for (GLuint* semaphore : {&frame.glReversePresent, &frame.glRender, &frame.glPresent})
    {
      if (*semaphore != 0 && gl.deleteSemaphores)
        gl.deleteSemaphores(1, semaphore);
    }
  }
  m_framesInFlight.clear();
}

void FramebufferParameterVkEventArg::setCommonInfos(TargetBuffer target, uint32_t width, uint32_t height,
                                                    TextureFormat format)
{
  TextureInfos& infos = m_texturesInfos.at(target);
  infos.width = width;
  infos.height = height;
  infos.textureFormat = format;
  infos.dirty = true;
}

void FramebufferParameterVkEventArg::setPresentCopyInfos(TargetBuffer target, uint32_t width, uint32_t height,
                                                         TextureFormat format, const void* data, size_t rowPitch)
{
  setCommonInfos(target, width, height, format);
  setPresentCopyData(target, data, rowPitch);
}

void FramebufferParameterVkEventArg::setPresentCopyData(TargetBuffer target, const void* data, size_t rowPitch)
{
  TextureInfos& infos = m_texturesInfos.at(target);
  const size_t pixelBytes = bytesPerPixel(infos.textureFormat);
  const size_t rowBytes = size_t(infos.width) * pixelBytes;
  const size_t imageSize = rowBytes * infos.height;
  // Always sized to the image: a copy never writes past the vector.
  if (infos.presentData.size() != imageSize)
    infos.presentData.resize(imageSize);
  const auto* source = static_cast<const uint8_t*>(data);
  if (rowPitch != 0 && rowPitch != rowBytes)
  {
    for (uint32_t y = 0; y < infos.height; ++y)
      std::memcpy(infos.presentData.data() + y * rowBytes, source + y * rowPitch, rowBytes);
  }
  else if (imageSize != 0)
  {
    std::memcpy(infos.presentData.data(), source, imageSize);
  }
}

void FramebufferParameterVkEventArg::setReversePresentCopyInfos(TargetBuffer target, uint32_t width, uint32_t height,
                                                                TextureFormat format)
{
  setCommonInfos(target, width, height, format);
}

void FramebufferParameterVkEventArg::setInteropInfos(TargetBuffer target, uint32_t mipLevels,
                                                     MemoryHandle memoryHandle, uint32_t width, uint32_t height,
                                                     TextureFormat format, uint64_t memorySize, bool dedicatedMemory)
{
  setCommonInfos(target, width, height, format);
  TextureInfos& infos = m_texturesInfos.at(target);
  infos.mipLevels = mipLevels;
  infos.setMemoryHandle(std::move(memoryHandle));
  infos.memorySize = memorySize;
  infos.dedicatedMemory = dedicatedMemory;
}

void FramebufferParameterVkEventArg::setSemaphoreHandles(std::vector<SemaphoreHandles> handles)
{
  if (!m_sharedSemaphoreHandles.empty())
    throw std::runtime_error("[FramebufferParameterVkEventArg] Semaphore handles already set.");
  m_sharedSemaphoreHandles = std::move(handles);
}

size_t FramebufferParameterVkEventArg::previousFrameIndex() const
{
  return m_framesInFlightCount == 0 ? 0
                                    : (m_framesInFlightIndex + m_framesInFlightCount - 1) % m_framesInFlightCount;
}

const FramebufferParameterVkEventArg::Frame& FramebufferParameterVkEventArg::getPreviousFrame() const
{
  return getFrame(previousFrameIndex());
}

bool FramebufferParameterVkEventArg::recreateGLTexture(TargetBuffer target) const
{
  const TextureInfos& infos = m_texturesInfos.at(target);
  if (!infos.dirty)
    return false;
  vulkan::GLExternalObjects::get();
  updateTextureCommon(target);
  if (m_useExternalMemory)
    updateTextureInterop(target);
  const_cast<TextureInfos&>(infos).dirty = false;
  return true;
}

void FramebufferParameterVkEventArg::updateTextureCommon(TargetBuffer target) const
{
  GLData& data = m_glDatas.at(target);
  if (data.glTex != 0)
    glDeleteTextures(1, &data.glTex);
  glGenTextures(1, &data.glTex);
  glBindTexture(GL_TEXTURE_2D, data.glTex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void FramebufferParameterVkEventArg::updateTextureInterop(TargetBuffer target) const
{
  const vulkan::GLExternalObjects& gl = vulkan::GLExternalObjects::get();
  GLData& data = m_glDatas.at(target);
  const TextureInfos& infos = m_texturesInfos.at(target);
  if (data.glMemory != 0)
  {
    gl.deleteMemoryObjects(1, &data.glMemory);
    data.glMemory = 0;
  }
  gl.createMemoryObjects(1, &data.glMemory);
  const GLint dedicated = infos.dedicatedMemory ? GL_TRUE : GL_FALSE;
  gl.memoryObjectParameteriv(data.glMemory, GL_DEDICATED_MEMORY_OBJECT_EXT, &dedicated);
  MemoryHandle handle = infos.takeMemoryHandle();
  gl.importMemoryFd(data.glMemory, infos.memorySize, GL_HANDLE_TYPE_OPAQUE_FD_EXT, handle.get());
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR)
  {
    gl.deleteMemoryObjects(1, &data.glMemory);
    data.glMemory = 0;
    handle.close();
    throw std::runtime_error("[PresentFrame_GL] Error while creating or importing memory. glGetError returned " +
                             std::to_string(error));
  }
  handle.release(); // the OpenGL implementation owns the descriptor now
  gl.textureStorageMem2D(data.glTex, static_cast<GLsizei>(infos.mipLevels),
                         TranslatorGL::translateTextureFormat(infos.textureFormat),
                         static_cast<GLsizei>(infos.width), static_cast<GLsizei>(infos.height), data.glMemory, 0);
}

const FramebufferParameterVkEventArg::Frame& FramebufferParameterVkEventArg::getFrame(size_t index) const
{
  if (m_framesInFlight.empty())
  {
    const vulkan::GLExternalObjects& gl = vulkan::GLExternalObjects::get();
    for (size_t i = 0; i < m_framesInFlightCount && i < m_sharedSemaphoreHandles.size(); ++i)
    {
      SemaphoreHandles& handles = m_sharedSemaphoreHandles[i];
      Frame frame;
      GLuint* names[] = {&frame.glReversePresent, &frame.glPresent, &frame.glRender};
      MemoryHandle* fds[] = {&handles.hReversePresent, &handles.hPresent, &handles.hRender};
      for (int k = 0; k < 3; ++k)
      {
        gl.genSemaphores(1, names[k]);
        gl.importSemaphoreFd(*names[k], GL_HANDLE_TYPE_OPAQUE_FD_EXT, fds[k]->get());
      }
      const GLenum error = glGetError();
      if (error != GL_NO_ERROR)
      {
        for (GLuint* name : names)
          gl.deleteSemaphores(1, name);
        handles.close();
        throw std::runtime_error(
          "[PresentFrame_GL] Error while creating or importing semaphores. glGetError returned " +
          std::to_string(error));
      }
      for (MemoryHandle* fd : fds)
        fd->release(); // owned by the OpenGL implementation now
      m_framesInFlight.push_back(frame);
    }
  }
  return m_framesInFlight.at(index);
}

} // namespace dazeridodeda

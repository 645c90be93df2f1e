#pragma once
// The OpenGL entry points that import Vulkan memory and semaphores (GL_EXT_memory_object,
// GL_EXT_memory_object_fd, GL_EXT_semaphore, GL_EXT_semaphore_fd), loaded once by name through
// EGL. An entry the implementation lacks stays null; callers use them only after the interop
// check found all four extensions.

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{
namespace vulkan
{

struct GLExternalObjects
{
  PFNGLCREATEMEMORYOBJECTSEXTPROC createMemoryObjects = nullptr;
  PFNGLTEXTURESTORAGEMEM2DEXTPROC textureStorageMem2D = nullptr;
  PFNGLDELETEMEMORYOBJECTSEXTPROC deleteMemoryObjects = nullptr;
  PFNGLMEMORYOBJECTPARAMETERIVEXTPROC memoryObjectParameteriv = nullptr;
  PFNGLGENSEMAPHORESEXTPROC genSemaphores = nullptr;
  PFNGLWAITSEMAPHOREEXTPROC waitSemaphore = nullptr;
  PFNGLSIGNALSEMAPHOREEXTPROC signalSemaphore = nullptr;
  PFNGLDELETESEMAPHORESEXTPROC deleteSemaphores = nullptr;
  PFNGLIMPORTMEMORYFDEXTPROC importMemoryFd = nullptr;
  PFNGLIMPORTSEMAPHOREFDEXTPROC importSemaphoreFd = nullptr;

  // Loaded on the first call (with a current context); the same table afterwards.
  static const GLExternalObjects& get();
  // Replaces the loaded entry points (tests stand in for an implementation that has them).
  static void replace(const GLExternalObjects& table);
};

} // namespace vulkan
} // namespace dazeridodeda

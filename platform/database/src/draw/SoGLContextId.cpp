#include "SoGLContextId.h"

#include <Quillon/SoGLGlew.h>

#include <map>
#include <mutex>
#include <string>

namespace quillon
{
namespace draw
{
namespace
{
// Each context holds a small texture labelled with its identity. A context whose handle is
// known but which lacks that labelled texture is a new context at a reused handle.
struct Sentinel
{
  uint64_t id = 0;
  GLuint texture = 0;
};

std::string labelOf(uint64_t id)
{
  return "qln-context-" + std::to_string(id);
}

bool holdsSentinel(const Sentinel& sentinel)
{
  if (sentinel.texture == 0)
    return true; // no labels on this context: the handle is all there is
  if (!glIsTexture(sentinel.texture))
    return false;
  char label[64] = {};
  GLsizei length = 0;
  glGetObjectLabel(GL_TEXTURE, sentinel.texture, GLsizei(sizeof(label)), &length, label);
  return std::string(label, size_t(length)) == labelOf(sentinel.id);
}

GLuint makeSentinel(uint64_t id)
{
  if (glCreateTextures == nullptr || glObjectLabel == nullptr || glGetObjectLabel == nullptr)
    return 0;
  GLuint texture = 0;
  glCreateTextures(GL_TEXTURE_2D, 1, &texture);
  const std::string label = labelOf(id);
  glObjectLabel(GL_TEXTURE, texture, GLsizei(label.size()), label.c_str());
  return texture;
}
} // namespace

uint64_t currentContextId()
{
  const EGLContext context = eglGetCurrentContext();
  if (context == EGL_NO_CONTEXT)
    return 0;
  static std::mutex mutex;
  static std::map<EGLContext, Sentinel> sentinels;
  static uint64_t lastId = 0;
  std::lock_guard<std::mutex> lock(mutex);
  Sentinel& sentinel = sentinels[context];
  if (sentinel.id == 0 || !holdsSentinel(sentinel))
  {
    sentinel.id = ++lastId;
    sentinel.texture = makeSentinel(sentinel.id);
  }
  else if (sentinel.texture == 0)
    sentinel.texture = makeSentinel(sentinel.id); // the functions may have been loaded since
  return sentinel.id;
}
} // namespace draw
} // namespace quillon

#include <Quillon/SoGLBufferObject.h>

#include <Quillon/SoBaseContextCache.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoGLError.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoRef.h>

namespace quillon
{
namespace impl
{

class SoGLBufferObjectImpl
{
public:
  // The GL buffer, held by the share group so that the group can release it when it dies.
  class GLObject : public SoBaseContextCache
  {
  public:
    SoGLContext* m_context = nullptr;
    GLuint m_id = 0;
    SoGLBufferObject::Usage m_usage = SoGLBufferObject::DYNAMIC_DRAW;
    SoGLBufferObject::BufferObjectTarget m_target = SoGLBufferObject::ARRAY_BUFFER;
    SoDeviceContextSharedGroup* m_shareGroup = nullptr;
    bool m_isOwner = false;
    SoBufferObject* m_buffer = nullptr;

    // The group dies with its last context, whose destruction frees the GL names: the name
    // is only forgotten here (another context current now would be the wrong one to ask).
    void release(SoDeviceContextSharedGroup* group) override
    {
      if (group == m_shareGroup)
      {
        m_id = 0;
        m_isOwner = false;
        m_context = nullptr;
        m_shareGroup = nullptr;
        if (m_buffer != nullptr)
          m_buffer->setDeviceContext(nullptr);
      }
    }
  };

  SoRef<GLObject> m_glObject{new GLObject};
  bool m_isBound = false;

  // CPU mapping.
  void* m_mappedPtr = nullptr;
  int m_mapCount = 0;
  SoBufferObject::AccessMode m_mapAccess = SoBufferObject::READ_ONLY;
  size_t m_mapOffset = 0;
  size_t m_mapCountArg = 0;

  GLObject& gl() { return *m_glObject; }
  const GLObject& gl() const { return *m_glObject; }

  void switchContext(SoGLContext* context)
  {
    GLObject& object = gl();
    if (object.m_shareGroup != nullptr)
      object.m_shareGroup->unref(m_glObject.ptr());
    object.m_context = context;
    object.m_shareGroup = context != nullptr ? context->getSharedGroup() : nullptr;
    if (object.m_shareGroup != nullptr)
      object.m_shareGroup->ref(m_glObject.ptr());
  }

  SoGLContext* validContext() const
  {
    const GLObject& object = gl();
    if (object.m_shareGroup == nullptr)
      return nullptr;
    if (object.m_shareGroup->contains(object.m_context) && object.m_context->isValid())
      return object.m_context;
    for (SoGLContext* context : SoGLContext::getContexts())
      if (object.m_shareGroup->contains(context) && context->isValid())
        return context;
    return nullptr;
  }
};

} // namespace impl
} // namespace quillon

using quillon::impl::SoGLBufferObjectImpl;

namespace
{
SoType s_classTypeId;
bool s_isFirstTime = true;

void* createGLBufferObject()
{
  return new SoGLBufferObject(SoGLBufferObject::DYNAMIC_DRAW);
}

// Binds the buffer's valid context for the scope when the current one is not compatible.
class CompatibleContextScope
{
public:
  explicit CompatibleContextScope(SoGLContext* valid)
  {
    if (valid == nullptr)
      return;
    SoGLContext* current = SoGLContext::getCurrent(false);
    if (current != nullptr && valid->isCompatible(current))
      return;
    valid->bind();
    m_bound = valid;
  }
  ~CompatibleContextScope()
  {
    if (m_bound != nullptr)
      m_bound->unbind();
  }
  CompatibleContextScope(const CompatibleContextScope&) = delete;
  CompatibleContextScope& operator=(const CompatibleContextScope&) = delete;

private:
  SoGLContext* m_bound = nullptr;
};

bool refuseWhileMapped(const SoGLBufferObjectImpl* impl, const char* source)
{
  if (impl->m_mapCount == 0)
    return false;
  SoDebugError::post(source, "The buffer is mapped: its storage cannot change before unmap()");
  return true;
}
} // namespace

void SoGLBufferObject::initClass()
{
  if (!s_isFirstTime)
    return;
  s_classTypeId = SoType::createType(SoType::fromName("InteropBufferObject"), "GLBufferObject", &createGLBufferObject);
  s_isFirstTime = false;
}

void SoGLBufferObject::exitClass()
{
  SoType::removeType("GLBufferObject");
  s_classTypeId = SoType::badType();
  s_isFirstTime = true;
}

SoType SoGLBufferObject::getClassTypeId()
{
  return s_classTypeId;
}

SoType SoGLBufferObject::getTypeId() const
{
  return s_classTypeId;
}

GLenum SoGLBufferObject::getOpenGLTarget(BufferObjectTarget target)
{
  switch (target)
  {
  case PIXEL_PACK_BUFFER: return GL_PIXEL_PACK_BUFFER;
  case PIXEL_UNPACK_BUFFER: return GL_PIXEL_UNPACK_BUFFER;
  case ELEMENT_ARRAY_BUFFER: return GL_ELEMENT_ARRAY_BUFFER;
  case SHADER_STORAGE_BUFFER: return GL_SHADER_STORAGE_BUFFER;
  default: return GL_ARRAY_BUFFER;
  }
}

GLenum SoGLBufferObject::getOpenGLUsage(Usage usage)
{
  switch (usage)
  {
  case STREAM_DRAW: return GL_STREAM_DRAW;
  case STREAM_READ: return GL_STREAM_READ;
  case STREAM_COPY: return GL_STREAM_COPY;
  case STATIC_READ: return GL_STATIC_READ;
  case STATIC_COPY: return GL_STATIC_COPY;
  case DYNAMIC_DRAW: return GL_DYNAMIC_DRAW;
  case DYNAMIC_READ: return GL_DYNAMIC_READ;
  case DYNAMIC_COPY: return GL_DYNAMIC_COPY;
  default: return GL_STATIC_DRAW;
  }
}

GLenum SoGLBufferObject::getOpenGLAccessMode(AccessMode accessMode)
{
  switch (accessMode)
  {
  case READ_ONLY: return GL_READ_ONLY;
  case SET: return GL_WRITE_ONLY;
  case READ_WRITE: return GL_READ_WRITE;
  default: return 0;
  }
}

SoGLBufferObject::SoGLBufferObject(Usage usage) : m_impl(new SoGLBufferObjectImpl)
{
  m_impl->gl().m_usage = usage;
  m_impl->gl().m_buffer = this;
  SoGLContext* current = SoGLContext::getCurrent(false);
  m_impl->switchContext(current);
  setDeviceContext(current);
}

SoGLBufferObject::SoGLBufferObject() : SoGLBufferObject(DYNAMIC_DRAW) {}

SoGLBufferObject::~SoGLBufferObject()
{
  m_impl->m_mapCount = 0; // deleting a mapped GL buffer unmaps it
  clearInstance();
  m_impl->gl().m_buffer = nullptr;
  m_impl->switchContext(nullptr);
  delete m_impl;
}

SoBufferObject* SoGLBufferObject::createInstance() const
{
  return new SoGLBufferObject(DYNAMIC_DRAW);
}

GLuint SoGLBufferObject::getId() const
{
  return m_impl->gl().m_id;
}

SoGLBufferObject::BufferObjectTarget SoGLBufferObject::getTarget() const
{
  return m_impl->gl().m_target;
}

void SoGLBufferObject::setTarget(BufferObjectTarget target)
{
  if (target == SHADER_STORAGE_BUFFER && !SoGLExtension::isAvailable("GL_ARB_shader_storage_buffer_object"))
  {
    SoDebugError::post("SoGLBufferObject::setTarget", "Trying to use SSBO target but the extension is not supported!");
    return;
  }
  m_impl->gl().m_target = target;
}

SoGLContext* SoGLBufferObject::getValidContext() const
{
  return m_impl->validContext();
}

bool SoGLBufferObject::isValid() const
{
  return m_impl->gl().m_id != 0 && getValidContext() != nullptr;
}

bool SoGLBufferObject::isBindable() const
{
  SoGLContext* valid = getValidContext();
  SoGLContext* current = SoGLContext::getCurrent(false);
  return isValid() && current != nullptr && valid->isCompatible(current);
}

void SoGLBufferObject::bind()
{
  const char* source = "SoGLBufferObject::bind";
  SoGLContext* valid = getValidContext();
  if (!isValid())
  {
    if (valid != nullptr)
      SoDebugError::post(source, "Trying to bind a buffer object which is not valid!");
    else
      SoDebugError::post(source,
                         "The SoGLContext which was active when the buffer object was created is not valid anymore and "
                         "there is no more valid shared context. To avoid this issue you should create a shared "
                         "context of the viewer's context to ensure that there is always a valid context for your "
                         "buffer objects.");
    return;
  }
  SoGLContext* current = SoGLContext::getCurrent(false);
  if (current == nullptr || !valid->isCompatible(current))
  {
    SoDebugError::post(source, "Trying to bind the buffer from a different OpenGL context!");
    return;
  }
  glBindBuffer(getOpenGLTarget(getTarget()), getId());
  m_impl->m_isBound = true;
}

void SoGLBufferObject::unbind()
{
  const char* source = "SoGLBufferObject::unbind";
  if (!isValid())
  {
    SoDebugError::post(source, "Trying to unbind a buffer object which is not valid!");
    return;
  }
  SoGLContext* current = SoGLContext::getCurrent(false);
  if (current == nullptr || !getValidContext()->isCompatible(current))
  {
    SoDebugError::post(source, "Trying to unbind the buffer from a different OpenGL context!");
    return;
  }
  glBindBuffer(getOpenGLTarget(getTarget()), 0);
  m_impl->m_isBound = false;
}

bool SoGLBufferObject::checkContext()
{
  const char* source = "SoGLBufferObject::checkContext";
  SoGLContext* current = SoGLContext::getCurrent(false);
  if (SoGLContext* valid = getValidContext())
  {
    if (current != nullptr && valid->isCompatible(current))
      return true;
    SoDebugError::post(source, "The action is performed in the wrong context!");
    return false;
  }
  if (current == nullptr)
  {
    SoDebugError::postWarning(source, "No valid OpenGL context binded!");
    return false;
  }
  setDeviceContext(current);
  m_impl->switchContext(current);
  if (getValidContext() != nullptr)
    return true;
  SoDebugError::post(source, "No valid OpenGL context binded!");
  return false;
}

bool SoGLBufferObject::setSize(size_t size)
{
  const char* source = "SoGLBufferObject::setSize";
  if (refuseWhileMapped(m_impl, source))
    return false;
  if (getValidContext() == nullptr && !checkContext())
    return false;
  CompatibleContextScope scope(getValidContext());
  auto& object = m_impl->gl();
  if (!isValid())
  {
    glGenBuffers(1, &object.m_id);
    object.m_isOwner = true;
    SoBufferObject::setSize(0);
    if (object.m_id == 0)
      return false;
  }
  SoBufferObject::setSize(size);
  const GLenum target = getOpenGLTarget(object.m_target);
  glBindBuffer(target, object.m_id);
  glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, getOpenGLUsage(object.m_usage));
  glBindBuffer(target, 0);
  return true;
}

void* SoGLBufferObject::map(AccessMode accessMode, size_t offset, size_t count)
{
  const char* source = "SoGLBufferObject::map";
  if (!isValid())
  {
    SoDebugError::post(source, "Trying to map a buffer object which is not valid!");
    return nullptr;
  }
  const size_t size = getSize();
  if (offset > size || (count != SO_BUFFER_SIZE_ALL && count > size - offset))
  {
    SoDebugError::post(source, "Invalid range the offset+count cannot be larger than the size!");
    return nullptr;
  }
  SoGLBufferObjectImpl& impl = *m_impl;
  if (impl.m_mapCount > 0)
  {
    if (impl.m_mapAccess == accessMode && impl.m_mapOffset == offset && impl.m_mapCountArg == count)
    {
      ++impl.m_mapCount;
      return impl.m_mappedPtr;
    }
    SoDebugError::post(source, "The buffer is already mapped with other arguments: unmap() it first");
    return nullptr;
  }
  CompatibleContextScope scope(getValidContext());
  const size_t length = count == SO_BUFFER_SIZE_ALL ? size - offset : count;
  GLbitfield flags = 0;
  if (accessMode == READ_ONLY || accessMode == READ_WRITE)
    flags |= GL_MAP_READ_BIT;
  if (accessMode == SET || accessMode == READ_WRITE)
    flags |= GL_MAP_WRITE_BIT;
  if (accessMode == SET)
    flags |= (offset == 0 && (count == SO_BUFFER_SIZE_ALL || count == size)) ? GL_MAP_INVALIDATE_BUFFER_BIT
                                                                              : GL_MAP_INVALIDATE_RANGE_BIT;
  const GLenum target = getOpenGLTarget(getTarget());
  const bool wasBound = impl.m_isBound;
  glBindBuffer(target, getId());
  void* pointer = glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), flags);
  if (!wasBound)
    glBindBuffer(target, 0);
  if (pointer == nullptr)
    return nullptr;
  impl.m_mappedPtr = pointer;
  impl.m_mapCount = 1;
  impl.m_mapAccess = accessMode;
  impl.m_mapOffset = offset;
  impl.m_mapCountArg = count;
  return pointer;
}

void SoGLBufferObject::unmap()
{
  const char* source = "SoGLBufferObject::unmap";
  if (!isValid())
  {
    SoDebugError::post(source, "Trying to unmap a buffer object which is not valid!");
    return;
  }
  SoGLBufferObjectImpl& impl = *m_impl;
  if (impl.m_mapCount == 0)
  {
    SoDebugError::post(source, "The unmap function was called more that the map one!");
    return;
  }
  if (--impl.m_mapCount > 0)
    return;
  CompatibleContextScope scope(getValidContext());
  const GLenum target = getOpenGLTarget(getTarget());
  glBindBuffer(target, getId());
  glUnmapBuffer(target);
  if (!impl.m_isBound)
    glBindBuffer(target, 0);
  impl.m_mappedPtr = nullptr;
}

void SoGLBufferObject::memcpy(SoBufferObject* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  const char* where = "SoGLBufferObject::memcpy";
  if (refuseWhileMapped(m_impl, where))
    return;
  if (source == nullptr)
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  const size_t sourceSize = source->getSize();
  size_t size = copySize;
  if (size == SO_BUFFER_SIZE_ALL)
    size = sourceOffset <= sourceSize ? sourceSize - sourceOffset : SO_BUFFER_SIZE_ALL;
  if (!checkCopyConditions(sourceSize, sourceOffset, getSize(), destOffset, size))
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  CompatibleContextScope scope(getValidContext());
  bool copied = false;
  auto* glSource = dynamic_cast<SoGLBufferObject*>(source);
  if (glSource != nullptr && glSource != this)
  {
    SoGLContext* mine = getValidContext();
    SoGLContext* theirs = glSource->getValidContext();
    if (mine != nullptr && theirs != nullptr && mine->isCompatible(theirs) && glSource->m_impl->m_mapCount == 0)
    {
      glBindBuffer(GL_COPY_READ_BUFFER, glSource->getId());
      glBindBuffer(GL_COPY_WRITE_BUFFER, getId());
      glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(sourceOffset),
                          static_cast<GLintptr>(destOffset), static_cast<GLsizeiptr>(size));
      glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
      glBindBuffer(GL_COPY_READ_BUFFER, 0);
      copied = true;
    }
  }
  if (!copied)
    SoBufferObject::memcpy(source, destOffset, sourceOffset, copySize);
  glFinish();
}

void SoGLBufferObject::copyToCpuBuffer(SoCpuBufferObject* target, size_t destOffset, size_t sourceOffset,
                                       size_t copySize)
{
  if (target == nullptr)
  {
    SoDebugError::post("SoGLBufferObject::copyToCpuBuffer", "Invalid argument!");
    return;
  }
  target->memcpy(this, destOffset, sourceOffset, copySize);
}

void SoGLBufferObject::clearInstance()
{
  if (refuseWhileMapped(m_impl, "SoGLBufferObject::clearInstance"))
    return;
  auto& object = m_impl->gl();
  if (object.m_id != 0 && object.m_isOwner)
  {
    SoGLContext* valid = getValidContext();
    SoGLContext* current = SoGLContext::getCurrent(false);
    const bool shared = valid != nullptr && current != nullptr && valid->getSharedGroup() == current->getSharedGroup();
    if (valid != nullptr)
    {
      if (!shared)
        valid->bind();
      if (shared || valid->isBinded())
      {
        glDeleteBuffers(1, &object.m_id);
        const GLenum code = glGetError();
        if (code != GL_NO_ERROR)
          SoGLError::post(static_cast<int>(code), "glDeleteBuffers", "SoGLBufferObject::clearInstance()");
      }
      if (!shared)
        valid->unbind();
    }
  }
  object.m_id = 0;
  object.m_isOwner = false;
  m_impl->m_isBound = false;
  SoBufferObject::setSize(0);
}

void SoGLBufferObject::copyFromGLTexture(GLuint texture, const SbVec2i32& size, bool alpha)
{
  CompatibleContextScope scope(getValidContext());
  const size_t components = alpha ? 4 : 3;
  const GLenum format = alpha ? GL_RGBA : GL_RGB;
  if (!setSize(size_t(size[0]) * size_t(size[1]) * components))
    return;
  lockBuffer();
  bind();
  GLint pack = 4, unpack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  unbind();
  unlockBuffer();
}

#pragma once
// Buffer object whose storage is an OpenGL buffer. It belongs to the share group of the
// context current when it was made, and follows that group: when its own context goes, any
// other valid context of the group serves. GL work runs on the current context when it is
// compatible, otherwise on the buffer's context, bound for the operation.
//
// Like the CPU buffers, a mapped buffer refuses to be resized, cleared, copied into, or
// mapped a second time with other arguments (mapping again with the same access mode,
// offset and count returns the same pointer and needs one more unmap()).
// Misuse is posted through SoDebugError and the operation does nothing (map returns null).

#include <Quillon/SbVec2i32.h>
#include <Quillon/SoInteropBufferObject.h>
#include <Quillon/SoType.h>

#include <GL/glew.h>

class SoGLContext;

namespace quillon
{
namespace impl
{
class SoGLBufferObjectImpl;
}
} // namespace quillon

class SoGLBufferObject : public SoInteropBufferObject
{
public:
  enum BufferObjectTarget
  {
    PIXEL_PACK_BUFFER = 0,
    PIXEL_UNPACK_BUFFER = 1,
    ARRAY_BUFFER = 2,
    ELEMENT_ARRAY_BUFFER = 3,
    SHADER_STORAGE_BUFFER = 4
  };
  enum Usage
  {
    STREAM_DRAW = 0,
    STREAM_READ = 1,
    STREAM_COPY = 2,
    STATIC_DRAW = 3,
    STATIC_READ = 4,
    STATIC_COPY = 5,
    DYNAMIC_DRAW = 6,
    DYNAMIC_READ = 7,
    DYNAMIC_COPY = 8
  };

  static void initClass();
  static void exitClass();
  static SoType getClassTypeId();
  virtual SoType getTypeId() const;
  static bool isAvailable() { return true; }

  explicit SoGLBufferObject(Usage usage);

  GLuint getId() const;
  BufferObjectTarget getTarget() const;
  // SHADER_STORAGE_BUFFER needs "GL_ARB_shader_storage_buffer_object"; refused otherwise.
  void setTarget(BufferObjectTarget target);

  // A GL name and a valid context.
  bool isValid() const;
  // Valid, and the current context is compatible with the buffer's.
  bool isBindable() const;
  void bind();
  void unbind();
  // The buffer's context, or another valid one of its share group; null when none is left.
  SoGLContext* getValidContext() const;

  // Allocates the GL store (contents are discarded); makes the GL buffer on first use.
  bool setSize(size_t size) override;

  using SoBufferObject::map;
  using SoBufferObject::unmap;
  void* map(AccessMode accessMode, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  void unmap() override;

  // On the GPU between buffers of compatible contexts; otherwise through CPU mappings.
  void memcpy(SoBufferObject* source, size_t destOffset = 0, size_t sourceOffset = 0,
              size_t copySize = SO_BUFFER_SIZE_ALL) override;

  SoBufferObject* createInstance() const override;
  void clearInstance() override;
  void copyToCpuBuffer(SoCpuBufferObject* target, size_t destOffset = 0, size_t sourceOffset = 0,
                       size_t copySize = SO_BUFFER_SIZE_ALL) override;

  // Reads level 0 of a 2D texture (RGB, or RGBA when 'alpha') into the buffer, bound as
  // the pixel pack buffer: set the target to PIXEL_PACK_BUFFER first.
  void copyFromGLTexture(GLuint texture, const SbVec2i32& size, bool alpha);

  // OpenGL values of the enumerations.
  static GLenum getOpenGLTarget(BufferObjectTarget target);
  static GLenum getOpenGLUsage(Usage usage);
  static GLenum getOpenGLAccessMode(AccessMode accessMode);

protected:
  SoGLBufferObject();
  ~SoGLBufferObject() override;

  // Whether the current context may work on the buffer; a buffer without a valid context
  // moves to the current one.
  bool checkContext();

private:
  quillon::impl::SoGLBufferObjectImpl* m_impl;
};

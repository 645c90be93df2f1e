#pragma once
// One OpenGL buffer object, and the views on it: a vertex attribute stream, an index array and
// a uniform or shader-storage block. A view points to its buffer without owning it; the buffer
// keeps the set of its views so that each side can let go of the other, and so that a change
// of the buffer's store makes every view dirty.

#include "renderer/GL/BaseResourceGL.h"

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SoGLGlew.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

namespace dazeridodeda
{

class BufferContainerGL;
class ShaderProgramGL;

class BufferGL
{
public:
  BufferGL() = default;
  BufferGL(const BufferGL&) = delete;
  BufferGL& operator=(const BufferGL&) = delete;
  ~BufferGL();

  // The data block of the record stays the caller's; it is read during the call.
  void create(const BufferProperties& properties);
  void update(const BufferProperties& properties);
  // New, undefined contents of 'size' bytes.
  void resize(intptr_t size);
  // Ignored while a mapping exists. Write access makes the views dirty at once.
  void map(intptr_t offset, intptr_t length, SbEnums::BufferAccess access);
  void unmap();
  void destroy();

  void bind(GLenum target) const;
  void bindBase(GLenum target, int index) const;
  void unbind(GLenum target) const;

  void* getMappedAddress() const { return m_mappedPtr.load(); }
  intptr_t getSize() const { return m_size; }
  GLuint getId() const { return m_id; }
  GLenum getUsage() const { return m_usage; }

  // Copies 'size' bytes, or the whole source store when 'size' is not in (0, store size].
  void copyToBufferGL(BufferGL* destination, intptr_t srcOffset, intptr_t destOffset, intptr_t size) const;

  void setDirty();
  void addParent(BufferContainerGL* view);
  void removeParent(BufferContainerGL* view);

  // The usage hint for a size and BufferUsageFlag bits; stores both.
  void translate(size_t size, unsigned int usage);

private:
  void refresh(const BufferProperties& properties);

  intptr_t m_size = 0;
  GLuint m_id = 0;
  GLenum m_usage = 0;
  // Read on the caller's thread after a waited map.
  std::atomic<void*> m_mappedPtr{nullptr};
  std::set<BufferContainerGL*> m_parents;
};

class BufferContainerGL : public BaseResourceGL
{
public:
  BufferContainerGL() = default;
  BufferContainerGL(const BufferContainerGL&) = delete;
  BufferContainerGL& operator=(const BufferContainerGL&) = delete;
  ~BufferContainerGL() override;

  void setBuffer(BufferGL* buffer);
  BufferGL* getBuffer() const { return m_buffer; }
  // Size of the viewed buffer; 0 without one.
  intptr_t getSize() const;
  void destroy() override;

private:
  // Called by the buffer when it goes: the view keeps no pointer to it.
  friend class BufferGL;
  BufferGL* m_buffer = nullptr;
};

class VertexBufferGL : public BufferContainerGL
{
public:
  void create(const VertexBufferProperties& properties, BufferGL* buffer);
  void update(const VertexBufferProperties& properties, BufferGL* buffer);
  // Binds the buffer and, when the program has the attribute, enables and describes it.
  // Returns the attribute location, negative when there is none.
  int bind(const ShaderProgramGL* program);
  void unbind(const ShaderProgramGL* program, int location);
  const VertexBufferProperties& getProperties() const { return m_properties; }
  // Vertices in the buffer.
  size_t getNumElements() const;

private:
  void translate(const VertexBufferProperties& properties);

  GLint m_numComponents = 0;
  GLenum m_type = 0;
  GLboolean m_normalized = GL_FALSE;
  GLsizei m_stride = 0;
  GLuint m_divisor = 0;
  size_t m_offset = 0;
  std::string m_name;
  VertexBufferProperties m_properties;
};

class IndexBufferGL : public BufferContainerGL
{
public:
  void create(const IndexBufferProperties& properties, BufferGL* buffer);
  void update(const IndexBufferProperties& properties, BufferGL* buffer);
  void bind();
  void unbind();
  GLenum getType() const { return m_type; }
  const SbDataType& getDataType() const { return m_dataType; }

private:
  void translate(const IndexBufferProperties& properties);

  GLenum m_type = 0;
  SbDataType m_dataType;
};

class ShaderBufferGL : public BufferContainerGL
{
public:
  void create(const ShaderBufferProperties& properties, BufferGL* buffer);
  void update(const ShaderBufferProperties& properties, BufferGL* buffer);
  void bind(unsigned int bindingPoint);
  const std::string& getName() const { return m_name; }
  GLenum getType() const { return m_target; }

private:
  std::string m_name;
  GLenum m_target = 0;
};

} // namespace dazeridodeda

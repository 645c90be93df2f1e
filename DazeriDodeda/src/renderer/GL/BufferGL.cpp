#include "renderer/GL/BufferGL.h"

#include "renderer/GL/ShaderProgramGL.h"
#include "renderer/GL/TranslatorGL.h"

namespace dazeridodeda
{

// BufferGL

BufferGL::~BufferGL()
{
  destroy();
}

void BufferGL::translate(size_t size, unsigned int usage)
{
  const bool deviceOnly = (usage & DEVICE_MEMORY) && !(usage & TRANSFER_DST);
  m_usage = GL_STATIC_DRAW;
  if (usage & DYNAMIC_USAGE)
    m_usage = deviceOnly ? GL_DYNAMIC_COPY : GL_DYNAMIC_DRAW;
  else if (deviceOnly)
    m_usage = GL_STATIC_COPY;
  m_size = static_cast<intptr_t>(size);
}

void BufferGL::refresh(const BufferProperties& properties)
{
  // Initial data is a transfer into the buffer: such a buffer is never device-only.
  const unsigned int usage = properties.usageFlag | (properties.data ? TRANSFER_DST : 0u);
  translate(static_cast<size_t>(properties.size), usage);
  bind(GL_ARRAY_BUFFER);
  glBufferData(GL_ARRAY_BUFFER, properties.size, properties.data, m_usage);
  unbind(GL_ARRAY_BUFFER);
  setDirty();
}

void BufferGL::create(const BufferProperties& properties)
{
  glGenBuffers(1, &m_id);
  refresh(properties);
}

void BufferGL::update(const BufferProperties& properties)
{
  refresh(properties);
}

void BufferGL::resize(intptr_t size)
{
  bind(GL_ARRAY_BUFFER);
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, m_usage);
  unbind(GL_ARRAY_BUFFER);
  m_size = size;
  setDirty();
}

void BufferGL::map(intptr_t offset, intptr_t length, SbEnums::BufferAccess access)
{
  if (m_mappedPtr)
    return;
  bind(GL_ARRAY_BUFFER);
  m_mappedPtr = glMapBufferRange(GL_ARRAY_BUFFER, offset, length, TranslatorGL::translateBufferAccess(access));
  unbind(GL_ARRAY_BUFFER);
  if (access == SbEnums::WRITE || access == SbEnums::READ_WRITE)
    setDirty();
}

void BufferGL::unmap()
{
  bind(GL_ARRAY_BUFFER);
  glUnmapBuffer(GL_ARRAY_BUFFER);
  unbind(GL_ARRAY_BUFFER);
  m_mappedPtr = nullptr;
}

void BufferGL::destroy()
{
  // Views lose their store: whatever was built from them must be rebuilt.
  for (BufferContainerGL* view : m_parents)
  {
    view->m_buffer = nullptr;
    view->setDirty(true);
  }
  m_parents.clear();
  if (m_id != 0 && glIsBuffer(m_id))
    glDeleteBuffers(1, &m_id);
  m_id = 0;
  m_mappedPtr = nullptr;
}

void BufferGL::bind(GLenum target) const
{
  glBindBuffer(target, m_id);
}

void BufferGL::bindBase(GLenum target, int index) const
{
  glBindBufferBase(target, static_cast<GLuint>(index), m_id);
}

void BufferGL::unbind(GLenum target) const
{
  glBindBuffer(target, 0);
}

void BufferGL::copyToBufferGL(BufferGL* destination, intptr_t srcOffset, intptr_t destOffset, intptr_t size) const
{
  destination->bind(GL_COPY_WRITE_BUFFER);
  bind(GL_COPY_READ_BUFFER);
  GLint64 storeSize = 0;
  glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &storeSize);
  const intptr_t count = (size > 0 && size <= storeSize) ? size : static_cast<intptr_t>(storeSize);
  glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, srcOffset, destOffset, count);
  unbind(GL_COPY_READ_BUFFER);
  destination->unbind(GL_COPY_WRITE_BUFFER);
}

void BufferGL::setDirty()
{
  for (BufferContainerGL* view : m_parents)
    view->setDirty(true);
}

void BufferGL::addParent(BufferContainerGL* view)
{
  m_parents.insert(view);
}

void BufferGL::removeParent(BufferContainerGL* view)
{
  m_parents.erase(view);
}

// BufferContainerGL

BufferContainerGL::~BufferContainerGL()
{
  BufferContainerGL::destroy();
}

void BufferContainerGL::setBuffer(BufferGL* buffer)
{
  if (m_buffer)
    m_buffer->removeParent(this);
  m_buffer = buffer;
  if (m_buffer)
    m_buffer->addParent(this);
}

intptr_t BufferContainerGL::getSize() const
{
  return m_buffer ? m_buffer->getSize() : 0;
}

void BufferContainerGL::destroy()
{
  setBuffer(nullptr);
  notifyParentsOfDestruction();
  clearHierarchy();
}

// VertexBufferGL

void VertexBufferGL::create(const VertexBufferProperties& properties, BufferGL* buffer)
{
  setBuffer(buffer);
  m_properties = properties;
  translate(properties);
  setDirty(true);
}

void VertexBufferGL::update(const VertexBufferProperties& properties, BufferGL* buffer)
{
  create(properties, buffer);
}

void VertexBufferGL::translate(const VertexBufferProperties& properties)
{
  m_numComponents = properties.attribComponentsCount;
  m_type = TranslatorGL::translateDataType(properties.attribType);
  m_normalized = properties.attribNormalized ? GL_TRUE : GL_FALSE;
  m_stride = static_cast<GLsizei>(properties.stride);
  m_divisor = properties.divisor;
  m_offset = properties.offset;
  m_name = properties.name;
}

int VertexBufferGL::bind(const ShaderProgramGL* program)
{
  glBindBuffer(GL_ARRAY_BUFFER, getBuffer() ? getBuffer()->getId() : 0);
  if (!program)
    return -1;
  const int location = program->getAttribLocation(m_name);
  if (location < 0)
    return location;
  const GLuint index = static_cast<GLuint>(location);
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, m_numComponents, m_type, m_normalized, m_stride,
                        reinterpret_cast<const void*>(m_offset));
  glVertexAttribDivisor(index, m_divisor);
  return location;
}

void VertexBufferGL::unbind(const ShaderProgramGL* program, int location)
{
  if (!program)
    return;
  if (location < 0)
    location = program->getAttribLocation(m_name);
  if (location >= 0)
    glDisableVertexAttribArray(static_cast<GLuint>(location));
}

size_t VertexBufferGL::getNumElements() const
{
  const size_t vertexSize = static_cast<size_t>(m_numComponents) * m_properties.attribType.getSize();
  return vertexSize == 0 ? 0 : static_cast<size_t>(getSize()) / vertexSize;
}

// IndexBufferGL

void IndexBufferGL::create(const IndexBufferProperties& properties, BufferGL* buffer)
{
  setBuffer(buffer);
  translate(properties);
  setDirty(true);
}

void IndexBufferGL::update(const IndexBufferProperties& properties, BufferGL* buffer)
{
  create(properties, buffer);
}

void IndexBufferGL::translate(const IndexBufferProperties& properties)
{
  m_dataType = properties.dataType;
  m_type = TranslatorGL::translateDataType(properties.dataType);
}

void IndexBufferGL::bind()
{
  if (getBuffer())
    getBuffer()->bind(GL_ELEMENT_ARRAY_BUFFER);
}

void IndexBufferGL::unbind()
{
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ShaderBufferGL

void ShaderBufferGL::create(const ShaderBufferProperties& properties, BufferGL* buffer)
{
  setBuffer(buffer);
  m_name = properties.name;
  m_target = properties.type == SbEnums::SHADER_STORAGE_BUFFER ? GL_SHADER_STORAGE_BUFFER : GL_UNIFORM_BUFFER;
  setDirty(true);
}

void ShaderBufferGL::update(const ShaderBufferProperties& properties, BufferGL* buffer)
{
  create(properties, buffer);
}

void ShaderBufferGL::bind(unsigned int bindingPoint)
{
  if (getBuffer())
    getBuffer()->bindBase(m_target, static_cast<int>(bindingPoint));
}

} // namespace dazeridodeda

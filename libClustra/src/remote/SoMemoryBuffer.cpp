#include <Clustra/remote/SoMemoryBuffer.h>

#include <Quillon/QlnMemory.h>
#include <Quillon/SoError.h>

#include <cstdio>

SoMemoryBuffer::SoMemoryBuffer(char* data, size_t size, size_t nbElement, char* externalPointer)
  : m_size(size),
    m_nbElement(nbElement),
    m_data(data),
    m_ByteSize(size * nbElement),
    m_externalAlloc(true),
    m_externalPointer(externalPointer ? externalPointer : data)
{
}

SoMemoryBuffer::~SoMemoryBuffer()
{
  if (m_data && !m_externalAlloc)
    QlnFree(__FILE__, __LINE__, m_data);
}

void SoMemoryBuffer::setSize(size_t size, size_t nbElement)
{
  size_t bytes = 0;
  if (__builtin_mul_overflow(size, nbElement, &bytes))
  {
    SoError::post("SoMemoryBuffer : Unable to allocate memory %lu x %lu\n", static_cast<unsigned long>(size),
                  static_cast<unsigned long>(nbElement));
    return;
  }
  if (m_data && m_ByteSize >= bytes)
  {
    m_size = size;
    m_nbElement = nbElement;
    return;
  }
  if (m_data)
  {
    if (m_externalAlloc)
      std::fprintf(stderr, "We can't free something not allocated by us to do resizing\n");
    else
      QlnFree(__FILE__, __LINE__, m_data);
  }
  m_data = nullptr;
  m_size = size;
  m_nbElement = nbElement;
  m_ByteSize = bytes != 0 ? bytes : 8;
  m_data = static_cast<char*>(QlnMalloc(__FILE__, __LINE__, m_ByteSize));
  m_externalAlloc = false;
  if (!m_data)
  {
    SoError::post("SoMemoryBuffer : Unable to allocate memory %lu x %lu\n", static_cast<unsigned long>(size),
                  static_cast<unsigned long>(nbElement));
    m_size = m_nbElement = m_ByteSize = 0;
  }
}

void SoMemoryBuffer2D::setSize(unsigned short width, unsigned short height, size_t nbElement)
{
  m_width = width;
  m_height = height;
  SoMemoryBuffer::setSize(size_t(width) * height, nbElement);
}

#include <Quillon/SoMemoryObject.h>

#include <cstdlib>

SoMemoryObject::SoMemoryObject(size_t size) : m_buffer(size ? std::calloc(size, 1) : nullptr), m_size(m_buffer ? size : 0), m_owner(true) {}

SoMemoryObject::SoMemoryObject(void* buffer, size_t size, bool owner) : m_buffer(buffer), m_size(size), m_owner(owner) {}

SoMemoryObject::~SoMemoryObject()
{
  if (m_owner)
    std::free(m_buffer);
}

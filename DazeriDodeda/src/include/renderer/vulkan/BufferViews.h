#pragma once
// Views of a buffer for drawing: a vertex attribute stream, an index stream and a shader block.
// A view keeps its description and a pointer to the buffer that holds the data; it owns
// neither the buffer nor any Vulkan object, and the renderer keeps the pairing valid.

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbDataType.h>

#include <vulkan/vulkan.hpp>

namespace dazeridodeda
{
namespace vulkan
{

class Buffer;

// Unsigned 8-, 16- and 32-bit indices; every other data type reads as 32-bit unsigned indices.
vk::IndexType translate(SbDataType dataType);
SbDataType reverseTranslate(vk::IndexType indexType);

template <typename Resource> class ResourceContainer
{
public:
  ResourceContainer() = default;
  ~ResourceContainer() { destroy(); }

  void setResource(Resource* resource) { m_resource = resource; }
  // Forgets the resource; the resource itself is not touched.
  void destroy() { setResource(nullptr); }
  Resource* getResource() const { return m_resource; }

protected:
  Resource* m_resource = nullptr;
};

class VertexBuffer : public ResourceContainer<Buffer>
{
public:
  virtual ~VertexBuffer() = default;

  void create(const VertexBufferProperties& properties, Buffer* buffer) { update(properties, buffer); }
  void update(const VertexBufferProperties& properties, Buffer* buffer)
  {
    m_properties = properties;
    setResource(buffer);
  }
  vk::DeviceSize getOffset() const { return m_properties.offset; }
  const VertexBufferProperties& getProperties() const { return m_properties; }

private:
  VertexBufferProperties m_properties;
};

class IndexBuffer : public ResourceContainer<Buffer>
{
public:
  void create(const IndexBufferProperties& properties, Buffer* buffer) { update(properties, buffer); }
  // Keeps the translated index type only.
  void update(const IndexBufferProperties& properties, Buffer* buffer)
  {
    m_indexType = translate(properties.dataType);
    setResource(buffer);
  }
  SbDataType getIndexType() const { return reverseTranslate(m_indexType); }
  vk::IndexType getVulkanIndexType() const { return m_indexType; }
  // Binds the buffer from offset 0.
  void bind(vk::CommandBuffer commandBuffer) const;

private:
  vk::IndexType m_indexType = vk::IndexType::eUint16;
};

class ShaderBuffer : public ResourceContainer<Buffer>
{
public:
  void create(const ShaderBufferProperties& properties, Buffer* buffer) { update(properties, buffer); }
  void update(const ShaderBufferProperties& properties, Buffer* buffer)
  {
    m_properties = properties;
    setResource(buffer);
  }
  const ShaderBufferProperties& getProperties() const { return m_properties; }

private:
  ShaderBufferProperties m_properties;
};

} // namespace vulkan
} // namespace dazeridodeda

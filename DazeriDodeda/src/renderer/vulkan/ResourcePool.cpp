#include "renderer/vulkan/ResourcePool.h"

namespace dazeridodeda
{
namespace vulkan
{

ResourcePool::ResourcePool()
  : m_bufferResources(s_reservedSize), m_indexBufferResources(s_reservedSize),
    m_vertexBufferResources(s_reservedSize), m_shaderBufferResources(s_reservedSize),
    m_samplerResources(s_reservedSize), m_textureResources(s_reservedSize), m_textureImageResources(s_reservedSize),
    m_renderTargets(s_reservedSize), m_viewportResources(s_reservedSize), m_drawResources(s_reservedSize),
    m_computeResources(s_reservedSize), m_rayTracingResources(s_reservedSize),
    m_drawPropertiesResources(s_reservedSize), m_shaderParameterResources(s_reservedSize),
    m_shaderObjectResources(s_reservedSize), m_shaderProgramResources(s_reservedSize),
    m_queryResources(s_reservedSize)
{
}

ResourcePool::~ResourcePool() = default;

} // namespace vulkan
} // namespace dazeridodeda

#include "renderer/log/ResourcesLog.h"

#include <algorithm>

namespace dazeridodeda
{

namespace
{

template <typename T> void removeEvery(std::vector<T>& list, const T& value)
{
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

void logDestroy(Handle_t index)
{
  BaseResourceLog::logfunc("destroy", "id =", index);
}

} // namespace

const char* queryTypeName(int type)
{
  static const char* const names[] = {"QUERY_SAMPLES_PASSED",
                                      "QUERY_ANY_SAMPLES_PASSED",
                                      "QUERY_ANY_SAMPLES_PASSED_CONSERVATIVE",
                                      "QUERY_PRIMITIVES_GENERATED",
                                      "QUERY_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN",
                                      "QUERY_TIME_ELAPSED",
                                      "QUERY_TIMESTAMP"};
  const int count = static_cast<int>(sizeof(names) / sizeof(names[0]));
  return type >= 0 && type < count ? names[type] : "null";
}

void IndexBufferLog::create(const IndexBufferProperties&)
{
  logfunc("create", "id =", index);
}

void IndexBufferLog::update(const IndexBufferProperties&)
{
  logfunc("update", "id =", index);
}

void IndexBufferLog::destroy()
{
  logDestroy(index);
}

void VertexBufferLog::create(const VertexBufferProperties& properties)
{
  logfunc("create", "id =", index, "name =", properties.name);
}

void VertexBufferLog::update(const VertexBufferProperties& properties)
{
  logfunc("update", "id =", index, "name =", properties.name);
}

void VertexBufferLog::destroy()
{
  logDestroy(index);
}

void RenderTargetLog::create(const RenderTargetProperties& properties)
{
  const std::vector<RenderTextureProperty>& attachments = properties.renderTargets;
  auto texture = [&attachments](size_t i) { return attachments[i].handle.index; };
  switch (attachments.size())
  {
  case 1:
    logfunc("create", "id =", index, "attachment =", texture(0));
    break;
  case 2:
    logfunc("create", "id =", index, "attachments =", texture(0), texture(1));
    break;
  case 3:
    logfunc("create", "id =", index, "attachments =", texture(0), texture(1), texture(2));
    break;
  case 4:
    logfunc("create", "id =", index, "attachments =", texture(0), texture(1), texture(2), texture(3));
    break;
  default:
    logfunc("create", "id =", index, "#attachments =", attachments.size());
    break;
  }
}

void RenderTargetLog::destroy()
{
  logDestroy(index);
}

void ViewportLog::create(const ViewportProperties& properties)
{
  const Vec4i32& r = properties.region;
  logfunc("create", "id =", index, "size =", r[0], r[1], r[2], r[3]);
}

void ViewportLog::update(const ViewportProperties& properties)
{
  const Vec4i32& r = properties.region;
  logfunc("update", "id =", index, "size =", r[0], r[1], r[2], r[3]);
}

void ViewportLog::destroy()
{
  logDestroy(index);
}

void TextureLog::create(const TextureProperties& properties)
{
  logfunc("create", "id =", index, "size =", properties.width, properties.height, properties.depth);
}

void TextureLog::update(const TextureProperties& properties)
{
  logfunc("update", "id =", index, "size =", properties.width, properties.height, properties.depth);
}

void TextureLog::resize(uint32_t width, uint32_t height, uint32_t depth)
{
  logfunc("resize", "id =", index, "size =", width, height, depth);
}

void TextureLog::destroy()
{
  logDestroy(index);
}

void SamplerLog::create(const SamplerProperties& properties)
{
  const unsigned int minFilter = properties.minFilter;
  const unsigned int magFilter = properties.magFilter;
  logfunc("create", "id =", index, "minFilter = ", minFilter, "magFilter = ", magFilter);
}

void SamplerLog::destroy()
{
  logDestroy(index);
}

void QueryLog::create(const QueryProperties& properties)
{
  logfunc("create", "id =", index, "type =", queryTypeName(static_cast<int>(properties.type)));
}

void QueryLog::destroy()
{
  logDestroy(index);
}

void DrawLog::store(const char* verb, const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
                    const std::shared_ptr<const GfxStateProperties>& gfxState)
{
  m_shaderProperties = shaderState;
  m_gfxStateProperties = gfxState;
  // A draw recorded without state logs the defaults rather than failing.
  const ShaderStateCoreProperties shader = shaderState ? *shaderState : ShaderStateCoreProperties();
  const DepthStencilProperties depthStencil =
    gfxState ? gfxState->depthStencilTest : DepthStencilProperties();
  logfunc(verb, "id =", index, "RenderTarget =", shader.renderTarget.index, "Viewport =", shader.viewport.index,
          "DepthTest =", depthStencil.enableDepthTest, "StencilTest =", depthStencil.enableStencilTest);
}

void DrawLog::create(const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
                     const std::shared_ptr<const GfxStateProperties>& gfxState)
{
  store("create", shaderState, gfxState);
}

void DrawLog::update(const std::shared_ptr<const ShaderStateCoreProperties>& shaderState,
                     const std::shared_ptr<const GfxStateProperties>& gfxState)
{
  store("update", shaderState, gfxState);
}

void DrawLog::destroy()
{
  logDestroy(index);
  m_shaderProperties.reset();
  m_gfxStateProperties.reset();
  m_drawProperties.clear();
}

void DrawLog::addDrawProperties(Handle_t handle)
{
  logfunc("addDrawProperties", "id =", index, "DrawProperties =", handle);
  m_drawProperties.push_back(handle);
}

void DrawLog::removeDrawProperties(Handle_t handle)
{
  logfunc("removeDrawProperties", "id =", index, "DrawProperties =", handle);
  removeEvery(m_drawProperties, handle);
}

void DrawLog::removeAllDrawProperties()
{
  logfunc("removeAllDrawProperties", "id =", index);
  m_drawProperties.clear();
}

void ComputeLog::store(const char* verb, const ComputeProperties& properties,
                       const std::shared_ptr<const ShaderStateCoreProperties>& shaderState)
{
  m_computeProperties = properties;
  m_shaderProperties = shaderState;
  const SbVec3i32& groups = properties.numGroups;
  logfunc(verb, "id =", index, "numGroups =", groups[0], groups[1], groups[2]);
}

void ComputeLog::create(const ComputeProperties& properties,
                        const std::shared_ptr<const ShaderStateCoreProperties>& shaderState)
{
  store("create", properties, shaderState);
}

void ComputeLog::update(const ComputeProperties& properties,
                        const std::shared_ptr<const ShaderStateCoreProperties>& shaderState)
{
  store("update", properties, shaderState);
}

void ComputeLog::destroy()
{
  logDestroy(index);
  m_shaderProperties.reset();
}

namespace
{

std::string vertexBufferList(const DrawProperties& properties)
{
  std::string list;
  for (const VertexBufferHandle& handle : properties.vertexBuffers)
    list += std::to_string(handle.index) + " ";
  return list;
}

} // namespace

void DrawPropertiesLog::create(const DrawProperties& properties)
{
  logfunc("create", "id =", index, "vertexBuffers =", vertexBufferList(properties));
}

void DrawPropertiesLog::update(const DrawProperties& properties)
{
  logfunc("update", "id =", index, "vertexBuffers =", vertexBufferList(properties));
}

void DrawPropertiesLog::destroy()
{
  logDestroy(index);
}

void RayTracingLog::create(const RayTracingParameters& parameters)
{
  m_parameters = parameters;
  logfunc("create", "id =", index);
}

void RayTracingLog::update(const RayTracingParameters& parameters)
{
  m_parameters = parameters;
  logfunc("update", "id =", index);
}

void RayTracingLog::destroy()
{
  logDestroy(index);
}

void RayTracingLog::addRayTracingProperties(Handle_t drawHandle)
{
  logfunc("addRayTracingProperties", "id =", index, "Draw =", drawHandle);
  m_properties.push_back(drawHandle);
}

void RayTracingLog::removeRayTracingProperties(Handle_t drawHandle)
{
  logfunc("removeRayTracingProperties", "id =", index, "Draw =", drawHandle);
  removeEvery(m_properties, drawHandle);
}

void RayTracingLog::removeAllRayTracingProperties()
{
  logfunc("removeAllRayTracingProperties", "id =", index);
  m_properties.clear();
}

} // namespace dazeridodeda

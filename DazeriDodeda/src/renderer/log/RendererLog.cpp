#include "renderer/log/RendererLog.h"

namespace dazeridodeda
{

namespace
{

constexpr unsigned int tableReserve = 0x10000;

// A new log object in the handle's slot, which writes its create line.
template <typename T, typename Table, typename Handle, typename... Args>
void executeCreate(Table& table, const Handle& handle, const Args&... args)
{
  if (!handle.isValid())
    return;
  auto object = std::make_shared<T>();
  object->index = handle.index;
  table[handle] = object;
  object->create(args...);
}

// The live log object of a handle, or null: commands on a handle that was never created or is
// already destroyed are skipped.
template <typename Table, typename Handle> typename Table::ptr_type find(Table& table, const Handle& handle)
{
  return handle.isValid() ? table[handle] : nullptr;
}

template <typename Table, typename Handle> void executeDestroy(Table& table, Handle& handle)
{
  const typename Table::ptr_type object = find(table, handle);
  if (!object)
    return;
  object->destroy();
  object->index = invalidHandle;
  table.destroyHandle(handle);
  handle = Handle();
}

// Looks the object up and calls 'operation' on it.
template <typename Table, typename Handle, typename Operation>
void executeOn(Table& table, const Handle& handle, Operation&& operation)
{
  if (const typename Table::ptr_type object = find(table, handle))
    operation(*object);
}

template <typename C> void ignore(C&) {}
// The executing renderer owns the data block: releasing it is the whole effect.
void ignore(CommandCreateBuffer& command)
{
  command.releaseData();
}
void ignore(CommandUpdateBuffer& command)
{
  command.releaseData();
}

} // namespace

RendererLog::RendererLog(bool debug)
  : RendererBase(debug), m_indexBufferResources(tableReserve), m_vertexBufferResources(tableReserve),
    m_samplerResources(tableReserve), m_textureResources(tableReserve), m_renderTargetResources(tableReserve),
    m_viewportResources(tableReserve), m_queryResources(tableReserve), m_drawResources(tableReserve),
    m_computeResources(tableReserve), m_drawPropertiesResources(tableReserve), m_rayTracingResources(tableReserve)
{
  BaseResourceLog::logfunc("RendererLog", "debug =", debug);
}

RendererLog::~RendererLog()
{
  BaseResourceLog::logfunc("~RendererLog");
}

void RendererLog::begin()
{
  BaseResourceLog::logfunc("begin");
}

void RendererLog::finish()
{
  BaseResourceLog::logfunc("finish");
}

void RendererLog::finishFrame()
{
  BaseResourceLog::logfunc("finishFrame");
}

// Logged directly.

void RendererLog::execute(CommandClearRT& c)
{
  BaseResourceLog::logfunc("execute", "CommandClearRT", "target =", c.renderTarget.index, "flags =",
                           c.properties.clearFlags);
}

void RendererLog::execute(CommandGenerateMipmap& c)
{
  BaseResourceLog::logfunc("execute", "CommandGenerateMipmap", "textureID =", c.handle.index);
}

void RendererLog::execute(CommandBeginQuery& c)
{
  BaseResourceLog::logfunc("execute", "CommandBeginQuery", "queryID =", c.handle.index);
}

void RendererLog::execute(CommandEndQuery& c)
{
  BaseResourceLog::logfunc("execute", "CommandEndQuery", "queryID =", c.handle.index);
}

void RendererLog::execute(CommandGetQueryResult& c)
{
  BaseResourceLog::logfunc("execute", "CommandGetQueryResult", "queryID =", c.handle.index);
}

void RendererLog::execute(CommandRender& c)
{
  BaseResourceLog::logfunc("execute", "CommandRender", "drawID =", c.drawHandle.index);
}

void RendererLog::execute(CommandCompute&)
{
  BaseResourceLog::logfunc("execute", "CommandCompute");
}

void RendererLog::execute(CommandTraceRays&)
{
  BaseResourceLog::logfunc("execute", "CommandTraceRays");
}

// Logged through a resource object.

void RendererLog::execute(CommandCreateIndexBuffer& c)
{
  executeCreate<IndexBufferLog>(m_indexBufferResources, c.handle, c.properties);
}

void RendererLog::execute(CommandUpdateIndexBuffer& c)
{
  executeOn(m_indexBufferResources, c.handle, [&](IndexBufferLog& o) { o.update(c.properties); });
}

void RendererLog::execute(CommandDestroyIndexBuffer& c)
{
  executeDestroy(m_indexBufferResources, c.handle);
}

void RendererLog::execute(CommandCreateVertexBuffer& c)
{
  executeCreate<VertexBufferLog>(m_vertexBufferResources, c.handle, c.properties);
}

void RendererLog::execute(CommandUpdateVertexBuffer& c)
{
  executeOn(m_vertexBufferResources, c.handle, [&](VertexBufferLog& o) { o.update(c.properties); });
}

void RendererLog::execute(CommandDestroyVertexBuffer& c)
{
  executeDestroy(m_vertexBufferResources, c.handle);
}

void RendererLog::execute(CommandCreateSampler& c)
{
  executeCreate<SamplerLog>(m_samplerResources, c.handle, c.properties);
}

void RendererLog::execute(CommandDestroySampler& c)
{
  executeDestroy(m_samplerResources, c.handle);
}

void RendererLog::execute(CommandCreateTexture& c)
{
  executeCreate<TextureLog>(m_textureResources, c.handle, c.properties);
}

void RendererLog::execute(CommandUpdateTexture& c)
{
  executeOn(m_textureResources, c.handle, [&](TextureLog& o) { o.update(c.properties); });
}

void RendererLog::execute(CommandResizeTexture& c)
{
  executeOn(m_textureResources, c.handle, [&](TextureLog& o) { o.resize(c.width, c.height, c.depth); });
}

void RendererLog::execute(CommandDestroyTexture& c)
{
  executeDestroy(m_textureResources, c.handle);
}

void RendererLog::execute(CommandCreateRenderTarget& c)
{
  executeCreate<RenderTargetLog>(m_renderTargetResources, c.handle, c.properties);
}

void RendererLog::execute(CommandDestroyRenderTarget& c)
{
  executeDestroy(m_renderTargetResources, c.handle);
}

void RendererLog::execute(CommandCreateViewport& c)
{
  executeCreate<ViewportLog>(m_viewportResources, c.handle, c.properties);
}

void RendererLog::execute(CommandUpdateViewport& c)
{
  executeOn(m_viewportResources, c.handle, [&](ViewportLog& o) { o.update(c.properties); });
}

void RendererLog::execute(CommandDestroyViewport& c)
{
  executeDestroy(m_viewportResources, c.handle);
}

void RendererLog::execute(CommandCreateQuery& c)
{
  executeCreate<QueryLog>(m_queryResources, c.handle, c.properties);
}

void RendererLog::execute(CommandDestroyQuery& c)
{
  executeDestroy(m_queryResources, c.handle);
}

void RendererLog::execute(CommandCreateDraw& c)
{
  executeCreate<DrawLog>(m_drawResources, c.handle, c.shaderProperties, c.gfxStateProperties);
}

void RendererLog::execute(CommandUpdateDraw& c)
{
  executeOn(m_drawResources, c.handle, [&](DrawLog& o) { o.update(c.shaderProperties, c.gfxStateProperties); });
}

void RendererLog::execute(CommandDestroyDraw& c)
{
  executeDestroy(m_drawResources, c.handle);
}

void RendererLog::execute(CommandAddDrawProperties& c)
{
  executeOn(m_drawResources, c.drawHandle, [&](DrawLog& o) { o.addDrawProperties(c.propertiesHandle.index); });
}

void RendererLog::execute(CommandRemoveDrawProperties& c)
{
  executeOn(m_drawResources, c.drawHandle, [&](DrawLog& o) { o.removeDrawProperties(c.propertiesHandle.index); });
}

void RendererLog::execute(CommandRemoveAllDrawProperties& c)
{
  executeOn(m_drawResources, c.drawHandle, [](DrawLog& o) { o.removeAllDrawProperties(); });
}

void RendererLog::execute(CommandCreateCompute& c)
{
  executeCreate<ComputeLog>(m_computeResources, c.handle, c.computeProperties, c.shaderProperties);
}

void RendererLog::execute(CommandUpdateCompute& c)
{
  executeOn(m_computeResources, c.handle, [&](ComputeLog& o) { o.update(c.computeProperties, c.shaderProperties); });
}

void RendererLog::execute(CommandDestroyCompute& c)
{
  executeDestroy(m_computeResources, c.handle);
}

void RendererLog::execute(CommandCreateDrawProperties& c)
{
  executeCreate<DrawPropertiesLog>(m_drawPropertiesResources, c.handle, c.properties);
}

void RendererLog::execute(CommandUpdateDrawProperties& c)
{
  executeOn(m_drawPropertiesResources, c.handle, [&](DrawPropertiesLog& o) { o.update(c.properties); });
}

void RendererLog::execute(CommandDestroyDrawProperties& c)
{
  executeDestroy(m_drawPropertiesResources, c.handle);
}

void RendererLog::execute(CommandCreateRayTracing& c)
{
  executeCreate<RayTracingLog>(m_rayTracingResources, c.handle, c.parameters);
}

void RendererLog::execute(CommandUpdateRayTracing& c)
{
  executeOn(m_rayTracingResources, c.handle, [&](RayTracingLog& o) { o.update(c.parameters); });
}

void RendererLog::execute(CommandDestroyRayTracing& c)
{
  executeDestroy(m_rayTracingResources, c.handle);
}

void RendererLog::execute(CommandAddRayTracingProperties& c)
{
  executeOn(m_rayTracingResources, c.rtHandle, [&](RayTracingLog& o) { o.addRayTracingProperties(c.drawHandle.index); });
}

void RendererLog::execute(CommandRemoveRayTracingProperties& c)
{
  executeOn(m_rayTracingResources, c.rtHandle,
            [&](RayTracingLog& o) { o.removeRayTracingProperties(c.drawHandle.index); });
}

void RendererLog::execute(CommandRemoveAllRayTracingProperties& c)
{
  executeOn(m_rayTracingResources, c.handle, [](RayTracingLog& o) { o.removeAllRayTracingProperties(); });
}

// Accepted without a line.

#define DAZERIDODEDA_LOG_IGNORE(Class)                                                                     \
  void RendererLog::execute(Class& c) { ignore(c); }
DAZERIDODEDA_LOG_IGNORE(CommandCreateBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandResizeBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandMapBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandUnmapBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandCopyBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandCreateShaderBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateShaderBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyShaderBuffer)
DAZERIDODEDA_LOG_IGNORE(CommandCreateTextureImage)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateTextureImage)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyTextureImage)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateSampler)
DAZERIDODEDA_LOG_IGNORE(CommandReadbackTexture)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateTextureBatchData)
DAZERIDODEDA_LOG_IGNORE(CommandUpdateRenderTarget)
DAZERIDODEDA_LOG_IGNORE(CommandMemoryBarrier)
DAZERIDODEDA_LOG_IGNORE(CommandCreateShaderObject)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyShaderObject)
DAZERIDODEDA_LOG_IGNORE(CommandCreateShaderProgram)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyShaderProgram)
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_LOG_IGNORE, CommandCreateShaderParameter)
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_LOG_IGNORE, CommandUpdateShaderParameter)
DAZERIDODEDA_LOG_IGNORE(CommandDestroyShaderParameter)
DAZERIDODEDA_LOG_IGNORE(CommandRenderTask)
DAZERIDODEDA_LOG_IGNORE(CommandTask)
DAZERIDODEDA_LOG_IGNORE(CommandBeginTransformFeedback)
DAZERIDODEDA_LOG_IGNORE(CommandEndTransformFeedback)
DAZERIDODEDA_LOG_IGNORE(CommandPushDebugMarker)
DAZERIDODEDA_LOG_IGNORE(CommandPopDebugMarker)
DAZERIDODEDA_LOG_IGNORE(CommandBlit)
#undef DAZERIDODEDA_LOG_IGNORE

} // namespace dazeridodeda

#include <DazeriDodeda/RenderCache.h>

#include "command/CommandBuffer.h"
#include "command/Commands.h"
#include "command/TextureValidation.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{

RenderCache::RenderCache() : m_buffer(std::make_shared<CommandBuffer>())
{
}

RenderCache::~RenderCache() = default;

CommandBuffer& RenderCache::current() const
{
  if (m_bufferIndexedList.empty())
    return *m_buffer;
  return *m_bufferIndexedList[m_currentBufferListIndex];
}

std::shared_ptr<CommandBuffer> RenderCache::getCommandBuffer() const
{
  return m_bufferIndexedList.empty() ? m_buffer : m_bufferIndexedList[m_currentBufferListIndex];
}

size_t RenderCache::getCommandBufferSize() const
{
  return current().size();
}

void RenderCache::beginBufferList(unsigned numGroups)
{
  m_bufferIndexedList.clear();
  for (unsigned i = 0; i < numGroups; ++i)
    m_bufferIndexedList.push_back(std::make_shared<CommandBuffer>());
  m_currentBufferListIndex = 0;
}

void RenderCache::setBufferListIndex(unsigned index)
{
  // Without an open list the index is only remembered. With one, an index past the groups
  // would make every later operation read outside the list, so it is refused.
  if (!m_bufferIndexedList.empty() && index >= m_bufferIndexedList.size())
    return;
  m_currentBufferListIndex = index;
}

void RenderCache::endBufferList()
{
  for (const auto& group : m_bufferIndexedList)
    m_buffer->addCommands(*group);
  m_bufferIndexedList.clear();
}

void RenderCache::copy(RenderCache& source, const SbVec2i32& range)
{
  // Hold the source buffer: when source is this cache, appending must not read a buffer that
  // grows underneath it.
  const std::shared_ptr<CommandBuffer> sourceBuffer = source.getCommandBuffer();
  current().addCommands(*sourceBuffer, range);
}

void RenderCache::reset()
{
  current().clear();
}

#define DAZERIDODEDA_DEFINE_CACHE_UPDATE_PARAMETER(Kind)                                                   \
  void RenderCache::updateShaderParameter(const ShaderParameterHandle& handle, const ShaderParameter##Kind& properties) \
  {                                                                                                      \
    current().record<CommandUpdateShaderParameter##Kind>(handle, properties);                            \
  }
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DEFINE_CACHE_UPDATE_PARAMETER, )
#undef DAZERIDODEDA_DEFINE_CACHE_UPDATE_PARAMETER

void RenderCache::updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxState,
                             std::shared_ptr<const ShaderStateCoreProperties> shaderState)
{
  current().record<CommandUpdateDraw>(handle, std::move(gfxState), std::move(shaderState));
}

void RenderCache::clearRenderTarget(const RenderTargetHandle& handle, const ClearTargetProperties& properties)
{
  current().record<CommandClearRT>(handle, properties);
}

void RenderCache::updateRenderTarget(const RenderTargetHandle& handle, const RenderTargetProperties& properties)
{
  current().record<CommandUpdateRenderTarget>(handle, properties);
}

void RenderCache::updateTexture(const TextureHandle& handle, const TextureProperties& properties)
{
  if (isRecordableTexture(properties))
    current().record<CommandUpdateTexture>(handle, properties);
}

void RenderCache::updateTextureBatchData(const TextureHandle& handle, const TextureUpdateBatchDataProperties& properties)
{
  if (isRecordableBatch(properties))
    current().record<CommandUpdateTextureBatchData>(handle, properties);
}

void RenderCache::generateMipmap(TextureHandle& handle)
{
  current().record<CommandGenerateMipmap>(handle);
}

void RenderCache::readbackTexture(TextureHandle& handle)
{
  current().record<CommandReadbackTexture>(handle);
}

void RenderCache::updateTextureImage(const TextureImageHandle& handle, const TextureImageProperties& properties)
{
  current().record<CommandUpdateTextureImage>(handle, properties);
}

void RenderCache::draw(const DrawHandle& handle)
{
  current().record<CommandRender>(handle);
}

void RenderCache::compute(ComputeHandle handle)
{
  current().record<CommandCompute>(handle);
}

void RenderCache::traceRays(RayTracingHandle handle)
{
  current().record<CommandTraceRays>(handle);
}

void RenderCache::task(const TaskProperties& properties)
{
  current().record<CommandTask>(properties);
}

void RenderCache::renderTask(const TaskProperties& properties, std::shared_ptr<const GfxStateProperties> gfxState,
                             const ShaderStateProperties& shaderState, bool legacy)
{
  current().record<CommandRenderTask>(properties, gfxState, shaderState, legacy);
}

void RenderCache::memoryBarrier(int barrierBits)
{
  current().record<CommandMemoryBarrier>(MemoryBarrierBitField(barrierBits));
}

void RenderCache::beginQuery(const QueryHandle& handle)
{
  current().record<CommandBeginQuery>(handle);
}

void RenderCache::endQuery(const QueryHandle& handle)
{
  current().record<CommandEndQuery>(handle);
}

void RenderCache::askQueryResult(const QueryHandle& handle)
{
  current().record<CommandGetQueryResult>(handle);
}

void RenderCache::beginTransformFeedback(const TransformFeedbackProperties& properties,
                                         const ShaderStateProperties& shaderState)
{
  current().record<CommandBeginTransformFeedback>(properties, shaderState);
}

void RenderCache::endTransformFeedback()
{
  current().addCommand<CommandEndTransformFeedback>();
}

void RenderCache::pushDebugMarker(const std::string& message)
{
  static const bool debugGroups = SoPreferences::getBool("QLN_DEBUG_GROUP", FALSE) != FALSE;
  if (debugGroups)
    current().record<CommandPushDebugMarker>(message);
}

void RenderCache::popDebugMarker()
{
  static const bool debugGroups = SoPreferences::getBool("QLN_DEBUG_GROUP", FALSE) != FALSE;
  if (debugGroups)
    current().addCommand<CommandPopDebugMarker>();
}

void RenderCache::blit(const RenderTargetHandle& src, const RenderTargetHandle& dest, const BlitProperties& properties)
{
  current().record<CommandBlit>(src, dest, properties);
}

} // namespace dazeridodeda

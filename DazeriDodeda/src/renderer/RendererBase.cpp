#include "renderer/RendererBase.h"

#include "command/TextureValidation.h"
#include "utils/Logger.h"

#include <DazeriDodeda/PresentFrame.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace dazeridodeda
{

namespace
{

constexpr uint32_t minGlobalIndices = 0x100000;

// Records that are checked before a create or update is recorded; the others always are.
template <typename Properties> bool recordable(const Properties&)
{
  return true;
}
bool recordable(const TextureProperties& properties)
{
  return isRecordableTexture(properties);
}

} // namespace

RendererBase::RendererBase(bool debug) : m_debug(debug), m_frame(std::make_shared<Frame>())
{
  m_shaderObjectError[invalidHandle];
  m_shaderProgramError[invalidHandle];
}

RendererBase::~RendererBase() = default;

void RendererBase::presentFrame()
{
  if (!supportsPresentFrame())
    return;
  if (PresentFrame* present = getPresentFrame())
    present->presentFrame(getFramebufferParameters());
}

void RendererBase::execute()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  begin();
  executeAndClear(m_resource, *this);
  if (m_frameQueue.empty())
    return;
  // Taken off the queue before it runs, so a frame that throws is dropped, never rerun.
  std::shared_ptr<Frame> oldest = std::move(m_frameQueue.front());
  m_frameQueue.pop();
  oldest->execute(*this);
  finish();
}

void RendererBase::executeResourceCommands()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  executeAndClear(m_resource, *this);
}

void RendererBase::executeCommands(CommandBuffer& buffer)
{
  for (const std::shared_ptr<CommandBase>& command : buffer.getCommandList())
    command->accept(*this);
}

void RendererBase::execute(CommandTask& command)
{
  if (command.properties.task)
    command.properties.task->run();
}

SbString RendererBase::getPreferredRendererType()
{
  return SoPreferences::getString("QLN_DAZERIDODEDA_RENDERER", "GL").upper();
}

// Shader parameters.

#define DAZERIDODEDA_DEFINE_PARAMETER_RECORDING(Kind)                                                      \
  ShaderParameterHandle RendererBase::createShaderParameter(const ShaderParameter##Kind& properties)       \
  {                                                                                                        \
    const ShaderParameterHandle handle = allocateShaderParameterHandle();                                  \
    recordPreCommand<CommandCreateShaderParameter##Kind>(handle, properties);                              \
    return handle;                                                                                         \
  }                                                                                                        \
  void RendererBase::updateShaderParameter(const ShaderParameterHandle& handle,                            \
                                           const ShaderParameter##Kind& properties)                        \
  {                                                                                                        \
    recordPreCommand<CommandUpdateShaderParameter##Kind>(handle, properties);                              \
  }
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DEFINE_PARAMETER_RECORDING, )
#undef DAZERIDODEDA_DEFINE_PARAMETER_RECORDING

// Recording.

void RendererBase::append(const std::shared_ptr<RenderCache>& cache)
{
  m_frame->append(cache);
}

void RendererBase::flush(const std::shared_ptr<RenderCache>& cache)
{
  m_frame->flush(cache);
}

void RendererBase::addPreCommandTask(const TaskProperties& task)
{
  recordPreCommand<CommandTask>(task);
}

void RendererBase::addPostCommandTask(const TaskProperties& task)
{
  recordPostCommand<CommandTask>(task);
}

DrawHandle RendererBase::createDraw(std::shared_ptr<const GfxStateProperties> gfxProperties,
                                    std::shared_ptr<const ShaderStateCoreProperties> shaderProperties)
{
  const DrawHandle handle = allocateDrawHandle();
  recordPreCommand<CommandCreateDraw>(handle, std::move(gfxProperties), std::move(shaderProperties));
  return handle;
}

void RendererBase::updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxProperties,
                              std::shared_ptr<const ShaderStateCoreProperties> shaderProperties)
{
  recordPreCommand<CommandUpdateDraw>(handle, std::move(gfxProperties), std::move(shaderProperties));
}

void RendererBase::destroyDraw(const DrawHandle& handle)
{
  recordPostCommand<CommandDestroyDraw>(handle);
}

ComputeHandle RendererBase::createCompute(const ComputeProperties& computeProperties,
                                          const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
{
  const ComputeHandle handle = allocateComputeHandle();
  recordPreCommand<CommandCreateCompute>(handle, computeProperties, shaderProperties);
  return handle;
}

void RendererBase::updateCompute(ComputeHandle handle, const ComputeProperties& computeProperties,
                                 const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
{
  recordPreCommand<CommandUpdateCompute>(handle, computeProperties, shaderProperties);
}

void RendererBase::destroyCompute(ComputeHandle handle)
{
  recordPostCommand<CommandDestroyCompute>(handle);
}

DrawPropertiesHandle RendererBase::createDrawProperties(const DrawProperties& properties)
{
  const DrawPropertiesHandle handle = allocateDrawPropertiesHandle();
  recordPreCommand<CommandCreateDrawProperties>(handle, properties);
  return handle;
}

void RendererBase::updateDrawProperties(const DrawPropertiesHandle& handle, const DrawProperties& properties)
{
  recordPreCommand<CommandUpdateDrawProperties>(handle, properties);
}

void RendererBase::destroyDrawProperties(const DrawPropertiesHandle& handle)
{
  recordPostCommand<CommandDestroyDrawProperties>(handle);
}

void RendererBase::addDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties)
{
  recordPreCommand<CommandAddDrawProperties>(handle, properties);
}

void RendererBase::removeDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties)
{
  recordPreCommand<CommandRemoveDrawProperties>(handle, properties);
}

void RendererBase::removeAllDrawProperties(const DrawHandle& handle)
{
  recordPreCommand<CommandRemoveAllDrawProperties>(handle);
}

RayTracingHandle RendererBase::createRayTracing(const RayTracingParameters& params)
{
  const RayTracingHandle handle = allocateRayTracingHandle();
  recordPreCommand<CommandCreateRayTracing>(handle, params);
  return handle;
}

void RendererBase::updateRayTracing(RayTracingHandle handle, const RayTracingParameters& params)
{
  recordPreCommand<CommandUpdateRayTracing>(handle, params);
}

void RendererBase::destroyRayTracing(RayTracingHandle handle)
{
  recordPostCommand<CommandDestroyRayTracing>(handle);
}

void RendererBase::addRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle)
{
  recordPreCommand<CommandAddRayTracingProperties>(rtHandle, drawHandle);
}

void RendererBase::removeRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle)
{
  recordPreCommand<CommandRemoveRayTracingProperties>(rtHandle, drawHandle);
}

void RendererBase::removeAllRayTracingProperties(RayTracingHandle handle)
{
  recordPreCommand<CommandRemoveAllRayTracingProperties>(handle);
}

BufferHandle RendererBase::createBuffer(const BufferProperties& properties)
{
  const BufferHandle handle = allocateBufferHandle();
  recordResourceCommand<CommandCreateBuffer>(handle, properties);
  return handle;
}

void RendererBase::destroyBuffer(const BufferHandle& handle)
{
  recordPostCommand<CommandDestroyBuffer>(handle);
}

void RendererBase::resizeBuffer(const BufferHandle& handle, intptr_t size)
{
  recordResourceCommand<CommandResizeBuffer>(handle, size);
}

void RendererBase::updateBuffer(const BufferHandle& handle, const BufferProperties& properties)
{
  recordPreCommand<CommandUpdateBuffer>(handle, properties);
}

void RendererBase::mapBuffer(const BufferHandle& handle, intptr_t offset, intptr_t length,
                             SbEnums::BufferAccess access)
{
  recordResourceCommand<CommandMapBuffer>(handle, offset, length, access);
}

void RendererBase::unmapBuffer(const BufferHandle& handle)
{
  recordResourceCommand<CommandUnmapBuffer>(handle);
}

void RendererBase::copyBuffer(const BufferHandle& srcHandle, const BufferHandle& destHandle, intptr_t srcOffset,
                              intptr_t destOffset, intptr_t size)
{
  recordResourceCommand<CommandCopyBuffer>(srcHandle, destHandle, srcOffset, destOffset, size);
}

// Vertex, index and shader buffers, texture images and samplers: the create goes to the
// resource command buffer (samplers: the frame), updates to the frame, destroys after it.
#define DAZERIDODEDA_DEFINE_RESOURCE_KIND(Kind, createPlace)                                               \
  Kind##Handle RendererBase::create##Kind(const Kind##Properties& properties)                              \
  {                                                                                                        \
    if (!recordable(properties))                                                                           \
      return Kind##Handle();                                                                               \
    const Kind##Handle handle = allocate##Kind##Handle();                                                  \
    createPlace<CommandCreate##Kind>(handle, properties);                                                  \
    return handle;                                                                                         \
  }                                                                                                        \
  void RendererBase::update##Kind(const Kind##Handle& handle, const Kind##Properties& properties)           \
  {                                                                                                        \
    if (recordable(properties))                                                                            \
      recordPreCommand<CommandUpdate##Kind>(handle, properties);                                           \
  }                                                                                                        \
  void RendererBase::destroy##Kind(const Kind##Handle& handle)                                             \
  {                                                                                                        \
    recordPostCommand<CommandDestroy##Kind>(handle);                                                       \
  }
DAZERIDODEDA_DEFINE_RESOURCE_KIND(VertexBuffer, recordResourceCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(IndexBuffer, recordResourceCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(ShaderBuffer, recordResourceCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(TextureImage, recordResourceCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(Sampler, recordPreCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(Texture, recordResourceCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(RenderTarget, recordPreCommand)
DAZERIDODEDA_DEFINE_RESOURCE_KIND(Viewport, recordPreCommand)
#undef DAZERIDODEDA_DEFINE_RESOURCE_KIND

void RendererBase::resizeTexture(const TextureHandle& handle, uint32_t width, uint32_t height, uint32_t depth)
{
  recordPreCommand<CommandResizeTexture>(handle, width, height, depth);
}

void RendererBase::updateTextureBatchData(const TextureHandle& handle,
                                          const TextureUpdateBatchDataProperties& properties)
{
  if (isRecordableBatch(properties))
    recordPreCommand<CommandUpdateTextureBatchData>(handle, properties);
}

ShaderObjectHandle RendererBase::createShaderObject(const ShaderObjectProperties& properties)
{
  const ShaderObjectHandle handle = allocateShaderObjectHandle();
  recordResourceCommand<CommandCreateShaderObject>(handle, properties);
  return handle;
}

void RendererBase::destroyShaderObject(const ShaderObjectHandle& handle)
{
  recordPostCommand<CommandDestroyShaderObject>(handle);
}

ShaderProgramHandle RendererBase::createShaderProgram(const ShaderProgramProperties& properties)
{
  const ShaderProgramHandle handle = allocateShaderProgramHandle();
  recordResourceCommand<CommandCreateShaderProgram>(handle, properties);
  return handle;
}

void RendererBase::destroyShaderProgram(const ShaderProgramHandle& handle)
{
  recordPostCommand<CommandDestroyShaderProgram>(handle);
}

void RendererBase::destroyShaderParameter(const ShaderParameterHandle& handle)
{
  recordPostCommand<CommandDestroyShaderParameter>(handle);
}

QueryHandle RendererBase::createQuery(const QueryProperties& properties)
{
  const QueryHandle handle = allocateQueryHandle();
  recordPreCommand<CommandCreateQuery>(handle, properties);
  return handle;
}

void RendererBase::destroyQuery(const QueryHandle& handle)
{
  recordPostCommand<CommandDestroyQuery>(handle);
}

// Frames.

const std::shared_ptr<Frame>& RendererBase::frame()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frameQueue.push(std::move(m_frame));
  m_frame = std::make_shared<Frame>();
  return m_frameQueue.back();
}

void RendererBase::abortFrame()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_frameQueue.empty())
    return;
  m_frameQueue.front()->clear();
  m_frameQueue.pop();
}

// Read-back.

const std::string& RendererBase::getShaderObjectError(const ShaderObjectHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  const auto found = m_shaderObjectError.find(handle.index);
  m_shaderObjectErrorRead = found != m_shaderObjectError.end() ? found->second : std::string();
  return m_shaderObjectErrorRead;
}

const std::string& RendererBase::getShaderProgramError(const ShaderProgramHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  const auto found = m_shaderProgramError.find(handle.index);
  m_shaderProgramErrorRead = found != m_shaderProgramError.end() ? found->second : std::string();
  return m_shaderProgramErrorRead;
}

QueryResult RendererBase::getQueryResult(const QueryHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  const auto found = m_queryResults.find(handle.index);
  return found != m_queryResults.end() ? found->second : m_queryResults[invalidHandle];
}

void RendererBase::setDefaultRenderTargetSize(uint32_t width, uint32_t height)
{
  m_rtWidth = width;
  m_rtHeight = height;
}

RendererBase::ErrorText RendererBase::shaderObjectError(const ShaderObjectHandle& handle)
{
  std::unique_lock<std::mutex> lock(m_resultMutex);
  std::string& text = m_shaderObjectError[handle.index];
  text.clear();
  return ErrorText{std::move(lock), text};
}

void RendererBase::clearShaderObjectError(const ShaderObjectHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  if (handle.isValid())
    m_shaderObjectError.erase(handle.index);
}

RendererBase::ErrorText RendererBase::shaderProgramError(const ShaderProgramHandle& handle)
{
  std::unique_lock<std::mutex> lock(m_resultMutex);
  std::string& text = m_shaderProgramError[handle.index];
  text.clear();
  return ErrorText{std::move(lock), text};
}

void RendererBase::clearShaderProgramError(const ShaderProgramHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  if (handle.isValid())
    m_shaderProgramError.erase(handle.index);
}

void RendererBase::postQueryResult(const QueryHandle& handle, const QueryResult& result)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  m_queryResults[handle.index] = result;
}

void RendererBase::clearQueryResult(const QueryHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  m_queryResults.erase(handle.index);
}

void RendererBase::postTextureReadback(const TextureHandle& handle, std::vector<unsigned char> data)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  m_textureReadbacks[handle.index] = std::move(data);
}

size_t RendererBase::copyTextureReadback(const TextureHandle& handle, void* data, size_t texSize)
{
  std::lock_guard<std::mutex> lock(m_resultMutex);
  const auto found = m_textureReadbacks.find(handle.index);
  if (found == m_textureReadbacks.end() || !data)
    return 0;
  const size_t size = std::min(texSize, found->second.size());
  if (size > 0)
    std::memcpy(data, found->second.data(), size);
  return size;
}

// Global index buffer.

const SbDataType& RendererBase::getGlobalIndexBufferDataType()
{
  static const SbDataType type(SbDataType::UNSIGNED_INT32);
  return type;
}

IndexBufferHandle RendererBase::getGlobalIndexBuffer(uint32_t count)
{
  if (!m_globalIndicesBufferHandle.isValid())
  {
    if (count <= 0xFFFFF)
      count = minGlobalIndices;
    m_globalIndicesRawBufferHandle = allocateBufferHandle();
    CommandCreateBuffer createBuffer;
    BufferProperties bufferProperties;
    bufferProperties.usageFlag = INDEX_BUFFER | HOST_VISIBLE | DEVICE_MEMORY;
    bufferProperties.size = static_cast<intptr_t>(count) * 4;
    createBuffer.init(m_globalIndicesRawBufferHandle, bufferProperties);
    execute(createBuffer);

    m_globalIndicesBufferHandle = allocateIndexBufferHandle();
    CommandCreateIndexBuffer createIndexBuffer;
    IndexBufferProperties indexProperties;
    indexProperties.dataType = getGlobalIndexBufferDataType();
    indexProperties.bufferHandle = m_globalIndicesRawBufferHandle;
    createIndexBuffer.init(m_globalIndicesBufferHandle, indexProperties);
    execute(createIndexBuffer);
    fillGlobalIndices(count);
  }
  if (m_globalIndicesSize < count)
  {
    // An empty buffer (its first fill failed) gets the first-use minimum again.
    const uint32_t wanted = m_globalIndicesSize == 0 ? std::max(count, minGlobalIndices) : count;
    const uint32_t newCount = nextGlobalIndexCount(m_globalIndicesSize, wanted);
    CommandResizeBuffer resize;
    resize.init(m_globalIndicesRawBufferHandle, static_cast<intptr_t>(newCount) * 4);
    execute(resize);
    fillGlobalIndices(newCount);
  }
  return m_globalIndicesBufferHandle;
}

uint32_t RendererBase::nextGlobalIndexCount(uint32_t current, uint32_t requested)
{
  // In 64 bits: growing by half again saturates instead of wrapping.
  const uint64_t grown = static_cast<uint64_t>(current) + current / 2;
  const uint64_t wanted = std::max<uint64_t>(requested, grown);
  return static_cast<uint32_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max()));
}

bool RendererBase::fillGlobalIndices(uint32_t count)
{
  CommandMapBuffer map;
  map.init(m_globalIndicesRawBufferHandle, 0, static_cast<intptr_t>(count) * 4, SbEnums::WRITE);
  execute(map);
  auto* indices = static_cast<uint32_t*>(getMappedBuffer(m_globalIndicesRawBufferHandle));
  if (!indices)
  {
    // Nothing is written and the size stays unclaimed, so the next request tries again.
    Logger::error("[RendererBase] Can't map the global index buffer for {} indices.", count);
    m_globalIndicesSize = 0;
    return false;
  }
  for (uint32_t i = 0; i < count; ++i)
    indices[i] = i;
  CommandUnmapBuffer unmap;
  unmap.init(m_globalIndicesRawBufferHandle);
  execute(unmap);
  m_globalIndicesSize = count;
  return true;
}

} // namespace dazeridodeda

#pragma once
// Back-end-neutral half of every renderer.
//
// On the caller's thread it turns each resource operation of the context into a command,
// allocating the handle at once, and files it into the resource command buffer or into the
// pre- or post-commands of the frame being recorded. On the thread that executes (the render
// thread, or the caller's in single-threaded mode) it runs the resource commands, then one
// queued frame at a time, through the command's accept() and the back end's execute()
// overloads. It also keeps what the caller reads back later: shader error texts, query
// results and texture read-backs.
//
// Locks: m_mutex guards the resource command buffer and the frame queue and is held for a
// whole execution; m_resultMutex guards the read-back stores and is never held across command
// execution.

#include "command/Commands.h"
#include "renderer/Frame.h"

#include <DazeriDodeda/Handle.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SbString.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace dazeridodeda
{

class FramebufferParameterEventArg;
class PresentFrame;
class RenderCache;
class ReversePresentFrame;

class RendererBase
{
public:
  explicit RendererBase(bool debug);
  virtual ~RendererBase();

  RendererBase(const RendererBase&) = delete;
  RendererBase& operator=(const RendererBase&) = delete;

  // Present access, caller's thread.
  virtual bool supportsPresentFrame() const { return false; }
  virtual PresentFrame* getPresentFrame() const { return nullptr; }
  virtual void presentFrame();
  virtual ReversePresentFrame* getReversePresentFrame() const { return nullptr; }

  // begin(), the resource commands, then the oldest queued frame and finish(); all under
  // m_mutex. Without a queued frame, finish() is not called.
  virtual void execute();

  // CPU address of a buffer mapped by the last executed CommandMapBuffer, or null.
  virtual void* getMappedBuffer(const BufferHandle& handle) = 0;

#define DAZERIDODEDA_DECLARE_PARAMETER_CREATE(Kind)                                                        \
  virtual ShaderParameterHandle createShaderParameter(const ShaderParameter##Kind& properties);
#define DAZERIDODEDA_DECLARE_PARAMETER_UPDATE(Kind)                                                        \
  virtual void updateShaderParameter(const ShaderParameterHandle& handle, const ShaderParameter##Kind& properties);
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_PARAMETER_CREATE, )
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_PARAMETER_UPDATE, )
#undef DAZERIDODEDA_DECLARE_PARAMETER_CREATE
#undef DAZERIDODEDA_DECLARE_PARAMETER_UPDATE

  // The back end's frame bracket, and the render thread's bracket.
  virtual void begin() = 0;
  virtual void finish() = 0;
  virtual void startup() {}
  virtual void shutdown() = 0;

  // Runs the resource command buffer under m_mutex, then empties it.
  virtual void executeResourceCommands();

#define DAZERIDODEDA_DECLARE_EXECUTE(Class) virtual void execute(Class& command) = 0;
#define DAZERIDODEDA_DECLARE_EXECUTE_TASK(Class) virtual void execute(Class& command);
  DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(DAZERIDODEDA_DECLARE_EXECUTE)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_EXECUTE, CommandCreateShaderParameter)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_EXECUTE, CommandUpdateShaderParameter)
  DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(DAZERIDODEDA_DECLARE_EXECUTE, DAZERIDODEDA_DECLARE_EXECUTE_TASK)
#undef DAZERIDODEDA_DECLARE_EXECUTE
#undef DAZERIDODEDA_DECLARE_EXECUTE_TASK

  // Copies 'texSize' bytes of the texture's last read-back into 'data' (caller's thread).
  virtual void getTextureData(const TextureHandle& handle, void* data, size_t texSize) = 0;

  virtual void presentFrameSync() = 0;
  virtual void reversePresentFrameSync() { presentFrameSync(); }
  virtual void finishFrame() = 0;
  virtual void finishFlush() {}

  virtual FramebufferParameterEventArg* getFramebufferParameters() const = 0;

  virtual void setDefaultColorRenderTexture(TextureHandle handle) { m_colorRenderTexture = handle; }
  virtual void setDefaultDepthStencilRenderTexture(TextureHandle handle) { m_depthRenderTexture = handle; }

  // Called by the back ends from finish() with the number of the frame just finished.
  virtual void qlnTestWriteFrame(uint64_t frameNumber) { static_cast<void>(frameNumber); }

  virtual DrawHandle allocateDrawHandle() = 0;
  virtual DrawPropertiesHandle allocateDrawPropertiesHandle() = 0;
  virtual ComputeHandle allocateComputeHandle() = 0;
  virtual RayTracingHandle allocateRayTracingHandle() = 0;
  virtual BufferHandle allocateBufferHandle() = 0;
  virtual VertexBufferHandle allocateVertexBufferHandle() = 0;
  virtual IndexBufferHandle allocateIndexBufferHandle() = 0;
  virtual ShaderBufferHandle allocateShaderBufferHandle() = 0;
  virtual TextureImageHandle allocateTextureImageHandle() = 0;
  virtual SamplerHandle allocateSamplerHandle() = 0;
  virtual TextureHandle allocateTextureHandle() = 0;
  virtual RenderTargetHandle allocateRenderTargetHandle() = 0;
  virtual ViewportHandle allocateViewportHandle() = 0;
  virtual ShaderObjectHandle allocateShaderObjectHandle() = 0;
  virtual ShaderProgramHandle allocateShaderProgramHandle() = 0;
  virtual ShaderParameterHandle allocateShaderParameterHandle() = 0;
  virtual QueryHandle allocateQueryHandle() = 0;

  // Recording, caller's thread.

  void append(const std::shared_ptr<RenderCache>& cache);
  void flush(const std::shared_ptr<RenderCache>& cache);
  void addPreCommandTask(const TaskProperties& task);
  void addPostCommandTask(const TaskProperties& task);

  DrawHandle createDraw(std::shared_ptr<const GfxStateProperties> gfxProperties,
                        std::shared_ptr<const ShaderStateCoreProperties> shaderProperties);
  void updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxProperties,
                  std::shared_ptr<const ShaderStateCoreProperties> shaderProperties);
  void destroyDraw(const DrawHandle& handle);

  ComputeHandle createCompute(const ComputeProperties& computeProperties,
                              const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties);
  void updateCompute(ComputeHandle handle, const ComputeProperties& computeProperties,
                     const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties);
  void destroyCompute(ComputeHandle handle);

  DrawPropertiesHandle createDrawProperties(const DrawProperties& properties);
  void updateDrawProperties(const DrawPropertiesHandle& handle, const DrawProperties& properties);
  void destroyDrawProperties(const DrawPropertiesHandle& handle);
  void addDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties);
  void removeDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties);
  void removeAllDrawProperties(const DrawHandle& handle);

  RayTracingHandle createRayTracing(const RayTracingParameters& params);
  void updateRayTracing(RayTracingHandle handle, const RayTracingParameters& params);
  void destroyRayTracing(RayTracingHandle handle);
  void addRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle);
  void removeRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle);
  void removeAllRayTracingProperties(RayTracingHandle handle);

  BufferHandle createBuffer(const BufferProperties& properties);
  void destroyBuffer(const BufferHandle& handle);
  void resizeBuffer(const BufferHandle& handle, intptr_t size);
  void updateBuffer(const BufferHandle& handle, const BufferProperties& properties);
  void mapBuffer(const BufferHandle& handle, intptr_t offset, intptr_t length, SbEnums::BufferAccess access);
  void unmapBuffer(const BufferHandle& handle);
  void copyBuffer(const BufferHandle& srcHandle, const BufferHandle& destHandle, intptr_t srcOffset,
                  intptr_t destOffset, intptr_t size);

  VertexBufferHandle createVertexBuffer(const VertexBufferProperties& properties);
  void updateVertexBuffer(const VertexBufferHandle& handle, const VertexBufferProperties& properties);
  void destroyVertexBuffer(const VertexBufferHandle& handle);
  IndexBufferHandle createIndexBuffer(const IndexBufferProperties& properties);
  void updateIndexBuffer(const IndexBufferHandle& handle, const IndexBufferProperties& properties);
  void destroyIndexBuffer(const IndexBufferHandle& handle);
  ShaderBufferHandle createShaderBuffer(const ShaderBufferProperties& properties);
  void updateShaderBuffer(const ShaderBufferHandle& handle, const ShaderBufferProperties& properties);
  void destroyShaderBuffer(const ShaderBufferHandle& handle);
  TextureImageHandle createTextureImage(const TextureImageProperties& properties);
  void updateTextureImage(const TextureImageHandle& handle, const TextureImageProperties& properties);
  void destroyTextureImage(const TextureImageHandle& handle);
  SamplerHandle createSampler(const SamplerProperties& properties);
  void updateSampler(const SamplerHandle& handle, const SamplerProperties& properties);
  void destroySampler(const SamplerHandle& handle);

  TextureHandle createTexture(const TextureProperties& properties);
  void updateTexture(const TextureHandle& handle, const TextureProperties& properties);
  void resizeTexture(const TextureHandle& handle, uint32_t width, uint32_t height, uint32_t depth);
  void updateTextureBatchData(const TextureHandle& handle, const TextureUpdateBatchDataProperties& properties);
  void destroyTexture(const TextureHandle& handle);

  RenderTargetHandle createRenderTarget(const RenderTargetProperties& properties);
  void updateRenderTarget(const RenderTargetHandle& handle, const RenderTargetProperties& properties);
  void destroyRenderTarget(const RenderTargetHandle& handle);
  ViewportHandle createViewport(const ViewportProperties& properties);
  void updateViewport(const ViewportHandle& handle, const ViewportProperties& properties);
  void destroyViewport(const ViewportHandle& handle);

  ShaderObjectHandle createShaderObject(const ShaderObjectProperties& properties);
  void destroyShaderObject(const ShaderObjectHandle& handle);
  ShaderProgramHandle createShaderProgram(const ShaderProgramProperties& properties);
  void destroyShaderProgram(const ShaderProgramHandle& handle);
  void destroyShaderParameter(const ShaderParameterHandle& handle);

  QueryHandle createQuery(const QueryProperties& properties);
  void destroyQuery(const QueryHandle& handle);

  // Frames.

  // Queues the frame being recorded and starts a new one; returns the frame just queued.
  const std::shared_ptr<Frame>& frame();
  // Clears the oldest queued frame unrun and removes it from the queue.
  void abortFrame();
  // Runs every command of 'buffer' through accept(), in order.
  void executeCommands(CommandBuffer& buffer);

  // Read-back, caller's thread. The texts are copies taken under the result lock; the
  // reference stays valid until the next call of the same getter.
  const std::string& getShaderObjectError(const ShaderObjectHandle& handle);
  const std::string& getShaderProgramError(const ShaderProgramHandle& handle);
  // Zero for a handle without a posted result.
  QueryResult getQueryResult(const QueryHandle& handle);

  RenderTargetHandle getDefaultRenderTarget() const { return m_defaultRenderTarget; }
  RenderTargetHandle getDefaultMultiSampleRenderTarget() const { return m_defaultMultiSampleRenderTarget; }
  void setDefaultRenderTarget(RenderTargetHandle handle) { m_defaultRenderTarget = handle; }
  void setDefaultMultiSampleRenderTarget(RenderTargetHandle handle) { m_defaultMultiSampleRenderTarget = handle; }
  TextureHandle getDefaultColorRenderTexture() const { return m_colorRenderTexture; }
  TextureHandle getDefaultDepthStencilRenderTexture() const { return m_depthRenderTexture; }
  void setDefaultRenderTargetSize(uint32_t width, uint32_t height);

  // For the back ends, on the executing thread.

  // Sets the stored text of the handle to empty (creating it) and returns a writable
  // reference, which the back end fills while it holds the returned lock.
  struct ErrorText
  {
    std::unique_lock<std::mutex> lock;
    std::string& text;
  };
  ErrorText shaderObjectError(const ShaderObjectHandle& handle);
  void clearShaderObjectError(const ShaderObjectHandle& handle);
  ErrorText shaderProgramError(const ShaderProgramHandle& handle);
  void clearShaderProgramError(const ShaderProgramHandle& handle);
  void postQueryResult(const QueryHandle& handle, const QueryResult& result);
  void clearQueryResult(const QueryHandle& handle);
  // Stores the texture's read-back for getTextureData(); copyTextureReadback() copies up to
  // 'texSize' bytes of it (fewer when the read-back is shorter) and returns the bytes copied.
  void postTextureReadback(const TextureHandle& handle, std::vector<unsigned char> data);
  size_t copyTextureReadback(const TextureHandle& handle, void* data, size_t texSize);

  // Unsigned 32-bit, the type of the global index buffer.
  static const SbDataType& getGlobalIndexBufferDataType();
  // A buffer holding the indices 0, 1, ... at least 'count' long, created on first use and
  // grown by half again at least. Executes its commands at once (executing thread only).
  IndexBufferHandle getGlobalIndexBuffer(uint32_t count);
  // Size after growing from 'current' for a request of 'requested' indices: the larger of the
  // request and half again the current size, saturated at 2^32 - 1.
  static uint32_t nextGlobalIndexCount(uint32_t current, uint32_t requested);
  uint32_t getGlobalIndicesSize() const { return m_globalIndicesSize; }

  bool hasDebug() const { return m_debug; }

  // QLN_DAZERIDODEDA_RENDERER (default "GL") in upper case, read afresh at each call.
  static SbString getPreferredRendererType();

protected:
  template <typename C, typename... Args> void recordResourceCommand(Args&&... args)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resource.record<C>(std::forward<Args>(args)...);
  }
  template <typename C, typename... Args> void recordPreCommand(Args&&... args)
  {
    m_frame->addPreCommand<C>(std::forward<Args>(args)...);
  }
  template <typename C, typename... Args> void recordPostCommand(Args&&... args)
  {
    m_frame->addPostCommand<C>(std::forward<Args>(args)...);
  }

  bool m_debug;
  CommandBuffer m_resource;
  std::queue<std::shared_ptr<Frame>> m_frameQueue;
  std::shared_ptr<Frame> m_frame;
  std::mutex m_mutex;

  RenderTargetHandle m_defaultRenderTarget;
  RenderTargetHandle m_defaultMultiSampleRenderTarget;
  TextureHandle m_colorRenderTexture;
  TextureHandle m_depthRenderTexture;
  TextureHandle m_multiSampleColorRenderTexture;
  TextureHandle m_multiSampleDepthRenderTexture;
  uint32_t m_rtWidth = 0;
  uint32_t m_rtHeight = 0;
  uint64_t m_frameNumber = 0;

  bool m_enableDifferentialState = true;
  bool m_dirtyState = true;
  bool m_primitiveRestartEnabled = false;
  RenderTargetHandle m_currentRenderTarget;
  ViewportHandle m_currentViewport;
  GfxStateProperties m_currentGfxState;
  ShaderStateCoreProperties m_currentShaderState;

private:
  // Fills the global index buffer with 0 .. count - 1; false when the buffer could not be
  // mapped (nothing is written then).
  bool fillGlobalIndices(uint32_t count);

  std::mutex m_resultMutex;
  std::unordered_map<uint32_t, std::string> m_shaderObjectError;
  std::unordered_map<uint32_t, std::string> m_shaderProgramError;
  std::unordered_map<uint32_t, QueryResult> m_queryResults;
  std::unordered_map<uint32_t, std::vector<unsigned char>> m_textureReadbacks;
  // Caller-side copies returned by the text getters.
  std::string m_shaderObjectErrorRead;
  std::string m_shaderProgramErrorRead;

  BufferHandle m_globalIndicesRawBufferHandle;
  IndexBufferHandle m_globalIndicesBufferHandle;
  uint32_t m_globalIndicesSize = 0;
};

} // namespace dazeridodeda

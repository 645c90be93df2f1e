#pragma once
// Surface on which the toolkit records the work of a frame. Each recording operation appends one
// command; nothing runs at recording time. The context appends the cache to frames, any number
// of times; only reset() empties it.
//
// A cache can split its recording into numbered groups (a buffer list) filled in any order and
// joined in index order by endBufferList(), and can share a range of another cache's commands.

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderParameterProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <Quillon/SbVec2i32.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dazeridodeda
{

class CommandBuffer;

class RenderCache
{
public:
  RenderCache();
  virtual ~RenderCache();

#define DAZERIDODEDA_DECLARE_CACHE_UPDATE_PARAMETER(Record)                                                \
  virtual void updateShaderParameter(const ShaderParameterHandle& handle, const Record& properties);
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_DECLARE_CACHE_UPDATE_PARAMETER, ShaderParameter)
#undef DAZERIDODEDA_DECLARE_CACHE_UPDATE_PARAMETER

  virtual void updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxState,
                          std::shared_ptr<const ShaderStateCoreProperties> shaderState);

  // The current command buffer: the main buffer, or the current group of an open buffer list.
  std::shared_ptr<CommandBuffer> getCommandBuffer() const;
  size_t getCommandBufferSize() const;

  // Opens 'numGroups' empty groups (0 opens none), dropping those of a list already open.
  void beginBufferList(unsigned numGroups);
  // Group receiving the recording while a list is open; an index beyond the open groups is
  // ignored.
  void setBufferListIndex(unsigned index);
  // Appends the groups to the main buffer in index order and closes the list.
  void endBufferList();

  // Shares the commands [range[0], range[1]) of the source's current buffer, clamped to it.
  void copy(RenderCache& source, const SbVec2i32& range);
  // Empties the current command buffer.
  void reset();

  void clearRenderTarget(const RenderTargetHandle& handle, const ClearTargetProperties& properties);
  void updateRenderTarget(const RenderTargetHandle& handle, const RenderTargetProperties& properties);
  void updateTexture(const TextureHandle& handle, const TextureProperties& properties);
  void updateTextureBatchData(const TextureHandle& handle, const TextureUpdateBatchDataProperties& properties);
  void generateMipmap(TextureHandle& handle);
  void readbackTexture(TextureHandle& handle);
  void updateTextureImage(const TextureImageHandle& handle, const TextureImageProperties& properties);
  void draw(const DrawHandle& handle);
  void compute(ComputeHandle handle);
  void traceRays(RayTracingHandle handle);
  void task(const TaskProperties& properties);
  void renderTask(const TaskProperties& properties, std::shared_ptr<const GfxStateProperties> gfxState,
                  const ShaderStateProperties& shaderState, bool legacy);
  void memoryBarrier(int barrierBits);
  void beginQuery(const QueryHandle& handle);
  void endQuery(const QueryHandle& handle);
  void askQueryResult(const QueryHandle& handle);
  void beginTransformFeedback(const TransformFeedbackProperties& properties, const ShaderStateProperties& shaderState);
  void endTransformFeedback();
  // Recorded only while the preference QLN_DEBUG_GROUP is on (read once per process).
  void pushDebugMarker(const std::string& message);
  void popDebugMarker();
  void blit(const RenderTargetHandle& src, const RenderTargetHandle& dest, const BlitProperties& properties);

protected:
  std::shared_ptr<CommandBuffer> m_buffer;

private:
  CommandBuffer& current() const;

  uint32_t m_currentBufferListIndex = 0;
  std::vector<std::shared_ptr<CommandBuffer>> m_bufferIndexedList;
};

} // namespace dazeridodeda

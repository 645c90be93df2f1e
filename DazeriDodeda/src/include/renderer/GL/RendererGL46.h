#pragma once
// The renderer for OpenGL 4.3 and above. On top of the 4.1 renderer it merges the per-draw
// transform and material shader buffers of a merged batch into one buffer each, with an
// indirection buffer that gives every draw its slot; splits batches so that uniform-buffer
// merging stays within the uniform-block size limit; and binds shader images by difference.

#include "renderer/GL/RendererGL41.h"

namespace dazeridodeda
{

// A debug group around a scope when QLN_DAZERIDODEDA_GLDEBUG_GROUP is set.
class DebugMarkerPushPop
{
public:
  explicit DebugMarkerPushPop(const char* label);
  ~DebugMarkerPushPop();
  DebugMarkerPushPop(const DebugMarkerPushPop&) = delete;
  DebugMarkerPushPop& operator=(const DebugMarkerPushPop&) = delete;
};

class RendererGL46 : public RendererGL41
{
public:
  explicit RendererGL46(bool debug);
  ~RendererGL46() override = default;

  void begin() override;
  void setupShaderState(const ShaderStateCoreProperties& shaderState, bool setupGL3StateOnly) override;
  unsigned bindShaderBuffers(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint) override;
  void mergeShaderBuffers(Batch& batch, bool forceMerge) override;
  void buildShaderTable(DrawGL& draw) override;
  void splitToBatch(DrawGL& draw) override;
  using RendererGL41::bindShaderBuffers;

  // Caps the uniform-block size the split limits are computed from (0: the driver's limit);
  // the limits are computed again at the next split.
  void setUniformBlockSizeLimit(GLint bytes);

  // Limits from a uniform-block size and the first set's transform and material buffer sizes.
  // Buffers of size 0 give no merge limit.
  static int computeIndirectBufferMaxSize(GLint uboMaxSize);
  static int computeMergeBufferMaxSize(GLint uboMaxSize, intptr_t transformSize, intptr_t materialSize);

private:
  // Size of the source shader buffer, 0 when there is none.
  intptr_t shaderBufferSize(const ShaderBufferHandle& handle);
  // Entry s + 1 of a set's shader-state buffers, invalid when the set has none.
  static ShaderBufferHandle stateBuffer(const DrawProperties& set, int slot);
  void releaseMergedShaderBuffers(Batch& batch, int slot);

  bool m_mergeShaderBuffers;
  bool m_mergeShaderUBO;
  int m_indirectBufferMaxSize = -1;
  int m_mergeBufferMaxSize = -1;
  GLint m_uboMaxSize = 0;
  GLint m_uboSizeLimit = 0;
};

} // namespace dazeridodeda

#pragma once
// The command catalogue: one class per operation a caller can record. Each class carries,
// by value or by shared pointer, everything its operation needs, so that it can run on the
// render thread after the caller has moved on.

#include "command/CommandBase.h"
#include "command/CommandList.h"
#include "command/DataBlock.h"

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderParameterProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <Quillon/SbBox3i32.h>
#include <Quillon/SbEnums.h>
#include <Quillon/SbVec2i32.h>

#include <cstdint>
#include <memory>
#include <string>

namespace dazeridodeda
{

#define DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                         \
  void accept(RendererBase& renderer) override;                                                          \
  std::string getName() const override { return nameText; }

// Commands that name one resource and nothing else.
#define DAZERIDODEDA_HANDLE_COMMAND(Class, HandleType, member, nameText)                                   \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(const HandleType& h) { member = h; }                                                       \
    HandleType member;                                                                                   \
  };

// Commands that carry a resource handle and a copy of its record.
#define DAZERIDODEDA_RECORD_COMMAND(Class, HandleType, RecordType, nameText)                               \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(const HandleType& h, const RecordType& record)                                             \
    {                                                                                                    \
      handle = h;                                                                                        \
      properties = record;                                                                               \
    }                                                                                                    \
    HandleType handle;                                                                                   \
    RecordType properties;                                                                               \
  };

// Draws and draw properties.

#define DAZERIDODEDA_DRAW_STATE_COMMAND(Class, nameText)                                                   \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(const DrawHandle& h, std::shared_ptr<const GfxStateProperties> gfxState,                   \
              std::shared_ptr<const ShaderStateCoreProperties> shaderState)                              \
    {                                                                                                    \
      handle = h;                                                                                        \
      gfxStateProperties = std::move(gfxState);                                                          \
      shaderProperties = std::move(shaderState);                                                         \
    }                                                                                                    \
    DrawHandle handle;                                                                                   \
    std::shared_ptr<const GfxStateProperties> gfxStateProperties;                                        \
    std::shared_ptr<const ShaderStateCoreProperties> shaderProperties;                                   \
  };

DAZERIDODEDA_DRAW_STATE_COMMAND(CommandCreateDraw, "CreateDraw")
DAZERIDODEDA_DRAW_STATE_COMMAND(CommandUpdateDraw, "UpdateDraw")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyDraw, DrawHandle, handle, "DestroyDraw")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateDrawProperties, DrawPropertiesHandle, DrawProperties, "CreateDrawProperties")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateDrawProperties, DrawPropertiesHandle, DrawProperties, "UpdateDrawProperties")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyDrawProperties, DrawPropertiesHandle, handle, "DestroyDrawProperties")

#define DAZERIDODEDA_DRAW_LINK_COMMAND(Class, nameText)                                                    \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(const DrawHandle& draw, DrawPropertiesHandle props)                                        \
    {                                                                                                    \
      drawHandle = draw;                                                                                 \
      propertiesHandle = props;                                                                          \
    }                                                                                                    \
    DrawHandle drawHandle;                                                                               \
    DrawPropertiesHandle propertiesHandle;                                                               \
  };

DAZERIDODEDA_DRAW_LINK_COMMAND(CommandAddDrawProperties, "AddDrawProperties")
DAZERIDODEDA_DRAW_LINK_COMMAND(CommandRemoveDrawProperties, "RemoveDrawProperties")
DAZERIDODEDA_HANDLE_COMMAND(CommandRemoveAllDrawProperties, DrawHandle, drawHandle, "RemoveAllDrawProperties")

// Compute and ray tracing.

#define DAZERIDODEDA_COMPUTE_COMMAND(Class, nameText)                                                      \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(const ComputeHandle& h, const ComputeProperties& compute,                                  \
              const std::shared_ptr<const ShaderStateCoreProperties>& shaderState)                       \
    {                                                                                                    \
      handle = h;                                                                                        \
      computeProperties = compute;                                                                       \
      shaderProperties = shaderState;                                                                    \
    }                                                                                                    \
    ComputeHandle handle;                                                                                \
    ComputeProperties computeProperties;                                                                 \
    std::shared_ptr<const ShaderStateCoreProperties> shaderProperties;                                   \
  };

DAZERIDODEDA_COMPUTE_COMMAND(CommandCreateCompute, "CreateCompute")
DAZERIDODEDA_COMPUTE_COMMAND(CommandUpdateCompute, "UpdateCompute")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyCompute, ComputeHandle, handle, "DestroyCompute")

#define DAZERIDODEDA_RAY_TRACING_COMMAND(Class, nameText)                                                  \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(RayTracingHandle h, const RayTracingParameters& params)                                    \
    {                                                                                                    \
      handle = h;                                                                                        \
      parameters = params;                                                                               \
    }                                                                                                    \
    RayTracingHandle handle;                                                                             \
    RayTracingParameters parameters;                                                                     \
  };

DAZERIDODEDA_RAY_TRACING_COMMAND(CommandCreateRayTracing, "CreateRayTracing")
DAZERIDODEDA_RAY_TRACING_COMMAND(CommandUpdateRayTracing, "UpdateRayTracing")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyRayTracing, RayTracingHandle, handle, "DestroyRayTracing")

#define DAZERIDODEDA_RAY_TRACING_LINK_COMMAND(Class, nameText)                                             \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    void init(RayTracingHandle rt, DrawHandle draw)                                                      \
    {                                                                                                    \
      rtHandle = rt;                                                                                     \
      drawHandle = draw;                                                                                 \
    }                                                                                                    \
    RayTracingHandle rtHandle;                                                                           \
    DrawHandle drawHandle;                                                                               \
  };

DAZERIDODEDA_RAY_TRACING_LINK_COMMAND(CommandAddRayTracingProperties, "AddRayTracingProperties")
DAZERIDODEDA_RAY_TRACING_LINK_COMMAND(CommandRemoveRayTracingProperties, "RemoveRayTracingProperties")
DAZERIDODEDA_HANDLE_COMMAND(CommandRemoveAllRayTracingProperties, RayTracingHandle, handle, "RemoveAllRayTracingProperties")

// Buffers.

// The data block of the two buffer commands belongs to the command until a renderer takes it
// with releaseData(); a block nobody took (frame aborted, context destroyed) goes with the
// command.
#define DAZERIDODEDA_BUFFER_DATA_COMMAND(Class, nameText)                                                  \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    Class() = default;                                                                                   \
    Class(const Class&) = delete;                                                                        \
    Class& operator=(const Class&) = delete;                                                             \
    ~Class() override;                                                                                   \
    void init(BufferHandle h, const BufferProperties& bufferProperties);                                 \
    helper::OwnedBlock releaseData();                                                               \
    BufferHandle handle;                                                                                 \
    BufferProperties properties;                                                                         \
  };

DAZERIDODEDA_BUFFER_DATA_COMMAND(CommandCreateBuffer, "CreateBuffer")
DAZERIDODEDA_BUFFER_DATA_COMMAND(CommandUpdateBuffer, "UpdateBuffer")

struct CommandResizeBuffer : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandResizeBuffer, "ResizeBuffer")
  void init(BufferHandle h, intptr_t newSize)
  {
    handle = h;
    size = newSize;
  }
  BufferHandle handle;
  intptr_t size = 0;
};

struct CommandMapBuffer : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandMapBuffer, "MapBuffer")
  void init(BufferHandle h, intptr_t mapOffset, intptr_t mapLength, SbEnums::BufferAccess mapAccess)
  {
    handle = h;
    offset = mapOffset;
    length = mapLength;
    access = mapAccess;
  }
  BufferHandle handle;
  intptr_t offset = 0;
  intptr_t length = 0;
  SbEnums::BufferAccess access = SbEnums::READ;
};

DAZERIDODEDA_HANDLE_COMMAND(CommandUnmapBuffer, BufferHandle, handle, "UnmapBuffer")

struct CommandCopyBuffer : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandCopyBuffer, "CopyBuffer")
  void init(BufferHandle src, BufferHandle dest, intptr_t srcOff, intptr_t destOff, intptr_t bytes)
  {
    srcHandle = src;
    destHandle = dest;
    srcOffset = srcOff;
    destOffset = destOff;
    size = bytes;
  }
  BufferHandle srcHandle;
  BufferHandle destHandle;
  intptr_t srcOffset = 0;
  intptr_t destOffset = 0;
  intptr_t size = 0;
};

DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyBuffer, BufferHandle, handle, "DestroyBuffer")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateVertexBuffer, VertexBufferHandle, VertexBufferProperties, "CreateVertexBuffer")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateVertexBuffer, VertexBufferHandle, VertexBufferProperties, "UpdateVertexBuffer")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyVertexBuffer, VertexBufferHandle, handle, "DestroyVertexBuffer")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateIndexBuffer, IndexBufferHandle, IndexBufferProperties, "CreateIndexBuffer")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateIndexBuffer, IndexBufferHandle, IndexBufferProperties, "UpdateIndexBuffer")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyIndexBuffer, IndexBufferHandle, handle, "DestroyIndexBuffer")
// The name's spelling is what diagnostics have always shown.
DAZERIDODEDA_RECORD_COMMAND(CommandCreateShaderBuffer, ShaderBufferHandle, ShaderBufferProperties, "CreateShadermBuffer")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateShaderBuffer, ShaderBufferHandle, ShaderBufferProperties, "UpdateShaderBuffer")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyShaderBuffer, ShaderBufferHandle, handle, "DestroyShaderBuffer")

// Texture images, samplers, textures, render targets and viewports.

DAZERIDODEDA_RECORD_COMMAND(CommandCreateTextureImage, TextureImageHandle, TextureImageProperties, "CreateTextureImage")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateTextureImage, TextureImageHandle, TextureImageProperties, "UpdateTextureImage")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyTextureImage, TextureImageHandle, handle, "DestroyTextureImage")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateSampler, SamplerHandle, SamplerProperties, "CreateSampler")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateSampler, SamplerHandle, SamplerProperties, "UpdateSampler")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroySampler, SamplerHandle, handle, "DestroySampler")

// The two texture commands own copies of the caller's image blocks (properties.imgData), made
// when they are recorded and released with the command: level-major, face-minor, as in the
// caller's list. The size is raised to at least 1 in each dimension.
#define DAZERIDODEDA_TEXTURE_DATA_COMMAND(Class, nameText)                                                 \
  struct Class : public CommandBase                                                                      \
  {                                                                                                      \
    DAZERIDODEDA_COMMAND_BODY(Class, nameText)                                                           \
    Class() = default;                                                                                   \
    Class(const Class&) = delete;                                                                        \
    Class& operator=(const Class&) = delete;                                                             \
    ~Class() override;                                                                                   \
    void init(TextureHandle h, const TextureProperties& texProperties);                                  \
    TextureHandle handle;                                                                                \
    TextureProperties properties;                                                                        \
  };

DAZERIDODEDA_TEXTURE_DATA_COMMAND(CommandCreateTexture, "CreateTexture")

struct CommandResizeTexture : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandResizeTexture, "ResizeTexture")
  void init(TextureHandle h, uint32_t newWidth, uint32_t newHeight, uint32_t newDepth)
  {
    handle = h;
    width = newWidth;
    height = newHeight;
    depth = newDepth;
  }
  TextureHandle handle;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
};

DAZERIDODEDA_TEXTURE_DATA_COMMAND(CommandUpdateTexture, "UpdateTexture")

struct CommandReadbackTexture : public CommandBase
{
  void accept(RendererBase& renderer) override;
  void init(TextureHandle h) { handle = h; }
  TextureHandle handle;
};

// Owns every sub-image block whose deleteData is set. Sub-images are copied, tightly packed,
// when recorded unless the caller hands the block over (copyData off, deleteData on).
struct CommandUpdateTextureBatchData : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandUpdateTextureBatchData, "UpdateTextureBatchData")
  CommandUpdateTextureBatchData() = default;
  CommandUpdateTextureBatchData(const CommandUpdateTextureBatchData&) = delete;
  CommandUpdateTextureBatchData& operator=(const CommandUpdateTextureBatchData&) = delete;
  ~CommandUpdateTextureBatchData() override;

  void init(TextureHandle h, const TextureUpdateBatchDataProperties& texBatchDataProperties);

  // Copies the texel box 'blockSrcBox' (inclusive bounds) of a padded source into the packed
  // 'destMem'; 'pitch' holds the bytes per source row and the rows per source slice.
  static void copyBlock(void* destMem, const void* srcMem, const SbBox3i32& blockSrcBox, const SbVec2i32& pitch,
                        size_t elemSize);

  TextureHandle handle;
  TextureUpdateBatchDataProperties properties;
};

DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyTexture, TextureHandle, handle, "DestroyTexture")
DAZERIDODEDA_HANDLE_COMMAND(CommandGenerateMipmap, TextureHandle, handle, "GenerateMipmap")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateRenderTarget, RenderTargetHandle, RenderTargetProperties, "CreateRenderTarget")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateRenderTarget, RenderTargetHandle, RenderTargetProperties, "UpdateRenderTarget")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyRenderTarget, RenderTargetHandle, handle, "DestroyRenderTarget")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateViewport, ViewportHandle, ViewportProperties, "CreateViewport")
DAZERIDODEDA_RECORD_COMMAND(CommandUpdateViewport, ViewportHandle, ViewportProperties, "UpdateViewport")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyViewport, ViewportHandle, handle, "DestroyViewport")

// Barrier, shader objects, programs and parameters.

struct CommandMemoryBarrier : public CommandBase
{
  void accept(RendererBase& renderer) override;
  void init(const MemoryBarrierBitField& bits) { bitfield = bits; }
  MemoryBarrierBitField bitfield;
};

DAZERIDODEDA_RECORD_COMMAND(CommandCreateShaderObject, ShaderObjectHandle, ShaderObjectProperties, "CreateShaderObject")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyShaderObject, ShaderObjectHandle, handle, "DestroyShaderObject")
DAZERIDODEDA_RECORD_COMMAND(CommandCreateShaderProgram, ShaderProgramHandle, ShaderProgramProperties, "CreateShaderProgram")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyShaderProgram, ShaderProgramHandle, handle, "DestroyShaderProgram")

// One template per operation, instantiated for the 19 parameter kinds; accept() is defined
// with the explicit instantiations.
template <typename P> struct CommandCreateShaderParameter : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandCreateShaderParameter, "CreateShaderParameter")
  void init(ShaderParameterHandle shaderParamHandle, const P& shaderParamProperties)
  {
    handle = shaderParamHandle;
    properties = shaderParamProperties;
  }
  ShaderParameterHandle handle;
  P properties;
};

template <typename P> struct CommandUpdateShaderParameter : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandUpdateShaderParameter, "UpdateShaderParameter")
  void init(ShaderParameterHandle shaderParamHandle, const P& shaderParamProperties)
  {
    handle = shaderParamHandle;
    properties = shaderParamProperties;
  }
  ShaderParameterHandle handle;
  P properties;
};

#define DAZERIDODEDA_SHADER_PARAMETER_COMMAND_TYPEDEFS(Kind)                                               \
  using CommandCreateShaderParameter##Kind = CommandCreateShaderParameter<ShaderParameter##Kind>;          \
  using CommandUpdateShaderParameter##Kind = CommandUpdateShaderParameter<ShaderParameter##Kind>;          \
  extern template struct CommandCreateShaderParameter<ShaderParameter##Kind>;                              \
  extern template struct CommandUpdateShaderParameter<ShaderParameter##Kind>;
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_SHADER_PARAMETER_COMMAND_TYPEDEFS, )

DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyShaderParameter, ShaderParameterHandle, handle, "DestroyShaderParameter")

// Draws, dispatches, tasks and transform feedback.

DAZERIDODEDA_HANDLE_COMMAND(CommandRender, DrawHandle, drawHandle, "Render")
DAZERIDODEDA_HANDLE_COMMAND(CommandCompute, ComputeHandle, handle, "Compute")
DAZERIDODEDA_HANDLE_COMMAND(CommandTraceRays, RayTracingHandle, handle, "TraceRays")

struct CommandTask : public CommandBase
{
  void accept(RendererBase& renderer) override;
  void init(const TaskProperties& task) { properties = task; }
  TaskProperties properties;
};

struct CommandRenderTask : public CommandTask
{
  void accept(RendererBase& renderer) override;
  using CommandTask::init;
  void init(const TaskProperties& task, const std::shared_ptr<const GfxStateProperties>& gfx,
            const ShaderStateProperties& shader, bool legacyState)
  {
    properties = task;
    gfxState = gfx;
    shaderState = shader;
    legacy = legacyState;
  }
  std::shared_ptr<const GfxStateProperties> gfxState;
  ShaderStateProperties shaderState;
  bool legacy = false;          // the shader state is fixed-function state
};

struct CommandBeginTransformFeedback : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandBeginTransformFeedback, "BeginTransformFeedback")
  void init(const TransformFeedbackProperties& feedback, const ShaderStateProperties& shader)
  {
    properties = feedback;
    shaderState = shader;
  }
  TransformFeedbackProperties properties;
  ShaderStateProperties shaderState;
};

struct CommandEndTransformFeedback : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandEndTransformFeedback, "EndTransformFeedback")
};

// Queries, debug markers, blit and clear.

DAZERIDODEDA_RECORD_COMMAND(CommandCreateQuery, QueryHandle, QueryProperties, "CreateQuery")
DAZERIDODEDA_HANDLE_COMMAND(CommandBeginQuery, QueryHandle, handle, "BeginQuery")
DAZERIDODEDA_HANDLE_COMMAND(CommandEndQuery, QueryHandle, handle, "EndQuery")
DAZERIDODEDA_HANDLE_COMMAND(CommandGetQueryResult, QueryHandle, handle, "GetQueryResult")
DAZERIDODEDA_HANDLE_COMMAND(CommandDestroyQuery, QueryHandle, handle, "DestroyQuery")

struct CommandPushDebugMarker : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandPushDebugMarker, "PushDebugMarker")
  void init(const std::string& label) { message = label; }
  std::string message;
};

struct CommandPopDebugMarker : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandPopDebugMarker, "PopDebugMarker")
  std::string message;          // always empty
};

struct CommandBlit : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandBlit, "Blit")
  void init(const RenderTargetHandle& src, const RenderTargetHandle& dest, const BlitProperties& blit)
  {
    srcRenderTarget = src;
    destRenderTarget = dest;
    properties = blit;
  }
  RenderTargetHandle srcRenderTarget;
  RenderTargetHandle destRenderTarget;
  BlitProperties properties;
};

struct CommandClearRT : public CommandBase
{
  DAZERIDODEDA_COMMAND_BODY(CommandClearRT, "ClearRT")
  void init(const RenderTargetHandle& target, const ClearTargetProperties& clear)
  {
    renderTarget = target;
    properties = clear;
  }
  RenderTargetHandle renderTarget;
  ClearTargetProperties properties;
};

} // namespace dazeridodeda

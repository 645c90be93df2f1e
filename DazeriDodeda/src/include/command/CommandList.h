#pragma once
// The command classes in the order of the renderer's execute() overloads, as X-macros, so that
// declarations, dispatch and test renderers are generated from one list.

#include <DazeriDodeda/ShaderParameterProperties.h>

#define DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(X)                                                  \
  X(CommandClearRT)                                                                                        \
  X(CommandCreateDraw)                                                                                     \
  X(CommandCreateDrawProperties)                                                                           \
  X(CommandUpdateDrawProperties)                                                                           \
  X(CommandDestroyDrawProperties)                                                                          \
  X(CommandAddDrawProperties)                                                                              \
  X(CommandRemoveDrawProperties)                                                                           \
  X(CommandRemoveAllDrawProperties)                                                                        \
  X(CommandUpdateDraw)                                                                                     \
  X(CommandDestroyDraw)                                                                                    \
  X(CommandCreateCompute)                                                                                  \
  X(CommandUpdateCompute)                                                                                  \
  X(CommandDestroyCompute)                                                                                 \
  X(CommandCreateRayTracing)                                                                               \
  X(CommandUpdateRayTracing)                                                                               \
  X(CommandDestroyRayTracing)                                                                              \
  X(CommandAddRayTracingProperties)                                                                        \
  X(CommandRemoveRayTracingProperties)                                                                     \
  X(CommandRemoveAllRayTracingProperties)                                                                  \
  X(CommandCreateBuffer)                                                                                   \
  X(CommandResizeBuffer)                                                                                   \
  X(CommandUpdateBuffer)                                                                                   \
  X(CommandMapBuffer)                                                                                      \
  X(CommandUnmapBuffer)                                                                                    \
  X(CommandCopyBuffer)                                                                                     \
  X(CommandDestroyBuffer)                                                                                  \
  X(CommandCreateVertexBuffer)                                                                             \
  X(CommandUpdateVertexBuffer)                                                                             \
  X(CommandDestroyVertexBuffer)                                                                            \
  X(CommandCreateIndexBuffer)                                                                              \
  X(CommandUpdateIndexBuffer)                                                                              \
  X(CommandDestroyIndexBuffer)                                                                             \
  X(CommandCreateShaderBuffer)                                                                             \
  X(CommandUpdateShaderBuffer)                                                                             \
  X(CommandDestroyShaderBuffer)                                                                            \
  X(CommandCreateTextureImage)                                                                             \
  X(CommandUpdateTextureImage)                                                                             \
  X(CommandDestroyTextureImage)                                                                            \
  X(CommandCreateSampler)                                                                                  \
  X(CommandUpdateSampler)                                                                                  \
  X(CommandDestroySampler)                                                                                 \
  X(CommandCreateTexture)                                                                                  \
  X(CommandResizeTexture)                                                                                  \
  X(CommandUpdateTexture)                                                                                  \
  X(CommandReadbackTexture)                                                                                \
  X(CommandUpdateTextureBatchData)                                                                         \
  X(CommandDestroyTexture)                                                                                 \
  X(CommandGenerateMipmap)                                                                                 \
  X(CommandCreateRenderTarget)                                                                             \
  X(CommandUpdateRenderTarget)                                                                             \
  X(CommandDestroyRenderTarget)                                                                            \
  X(CommandCreateViewport)                                                                                 \
  X(CommandUpdateViewport)                                                                                 \
  X(CommandDestroyViewport)                                                                                \
  X(CommandMemoryBarrier)                                                                                  \
  X(CommandCreateShaderObject)                                                                             \
  X(CommandDestroyShaderObject)                                                                            \
  X(CommandCreateShaderProgram)                                                                            \
  X(CommandDestroyShaderProgram)

// XTASK receives CommandTask, whose execute() has a base behaviour.
#define DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(X, XTASK)                                            \
  X(CommandDestroyShaderParameter)                                                                         \
  X(CommandRender)                                                                                         \
  X(CommandCompute)                                                                                        \
  X(CommandTraceRays)                                                                                      \
  X(CommandRenderTask)                                                                                     \
  XTASK(CommandTask)                                                                                       \
  X(CommandBeginTransformFeedback)                                                                         \
  X(CommandEndTransformFeedback)                                                                           \
  X(CommandCreateQuery)                                                                                    \
  X(CommandBeginQuery)                                                                                     \
  X(CommandEndQuery)                                                                                       \
  X(CommandGetQueryResult)                                                                                 \
  X(CommandDestroyQuery)                                                                                   \
  X(CommandPushDebugMarker)                                                                                \
  X(CommandPopDebugMarker)                                                                                 \
  X(CommandBlit)

// Every command class, each passed to X; shader-parameter instances by their typedef names.
#define DAZERIDODEDA_FOR_EACH_COMMAND(X)                                                                   \
  DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(X)                                                        \
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(X, CommandCreateShaderParameter)                                   \
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(X, CommandUpdateShaderParameter)                                   \
  DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(X, X)

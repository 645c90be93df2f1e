#pragma once
// What a graphics device offers, filled by the render engine's back ends.

#include <Quillon/SbString.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec3i32.h>

#include <cstddef>

namespace quillon
{
namespace helper
{

struct SbGraphicsCapabilities
{
  SbString apiName;
  int version = 0;
  int profile = 0;
  SbString vendor;
  SbString renderer;

  unsigned gpuMemoryInfoNVX : 1;
  unsigned meminfoATI : 1;
  unsigned gpuShaderFp64 : 1;
  unsigned shaderAtomicInt64 : 1;
  unsigned lineStipple : 1;
  unsigned externalMemory : 1;
  unsigned rayTracing : 1;
  unsigned shaderAtomicCounters : 1;
  unsigned shaderImageLoadStore : 1;
  unsigned shaderImageSize : 1;
  unsigned shadingLanguage420pack : 1;
  unsigned textureCompressionS3tc : 1;
  unsigned textureCompressionLatc : 1;
  unsigned textureCompressionRgtc : 1;
  unsigned textureCompressionConversion : 1;
  unsigned shaderDrawID : 1;

  SbVec2i32 maxViewportSize{0, 0};
  int maxTextureSize = 0;
  int max3DTextureSize = 0;
  int maxVertexAttribs = 0;
  int maxFixedTextureUnits = 0;
  int maxUBOSize = 0;
  size_t maxMemoryAllocationSize = 0;
  SbVec3i32 maxComputeWorkGroupCount{0, 0, 0};
  SbVec3i32 maxComputeWorkGroupSize{0, 0, 0};
  int maxComputeWorkGroupInvocations = 0;
  int maxTextureUnits = 0;
  int maxTextureCoords = 0;
  int maxColorTargets = 0;
  int maxDrawBuffers = 0;
  int maxHardwareLights = 0;
  int maxClipPlanes = 0;
  int minGLSLVersion = 0;

  SbGraphicsCapabilities()
    : gpuMemoryInfoNVX(0), meminfoATI(0), gpuShaderFp64(0), shaderAtomicInt64(0), lineStipple(0),
      externalMemory(0), rayTracing(0), shaderAtomicCounters(0), shaderImageLoadStore(0), shaderImageSize(0),
      shadingLanguage420pack(0), textureCompressionS3tc(0), textureCompressionLatc(0), textureCompressionRgtc(0),
      textureCompressionConversion(0), shaderDrawID(0)
  {
  }
};

} // namespace helper
} // namespace quillon

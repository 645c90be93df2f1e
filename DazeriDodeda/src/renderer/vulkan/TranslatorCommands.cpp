// Translations used while executing commands: vertex formats, fill modes, attachment aspects
// and the masks of memory barriers.

#include "renderer/vulkan/Translator.h"

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using F = vk::Format;

// One row per data type: integer, normalised and scaled formats for 1 to 4 components.
struct VertexFormatRow
{
  F integer[4];
  F normalized[4];
  F scaled[4];
};

constexpr VertexFormatRow unsignedByte = {{F::eR8Uint, F::eR8G8Uint, F::eR8G8B8Uint, F::eR8G8B8A8Uint},
                                          {F::eR8Unorm, F::eR8G8Unorm, F::eR8G8B8Unorm, F::eR8G8B8A8Unorm},
                                          {F::eR8Uscaled, F::eR8G8Uscaled, F::eR8G8B8Uscaled, F::eR8G8B8A8Uscaled}};
constexpr VertexFormatRow signedByte = {{F::eR8Sint, F::eR8G8Sint, F::eR8G8B8Sint, F::eR8G8B8A8Sint},
                                        {F::eR8Snorm, F::eR8G8Snorm, F::eR8G8B8Snorm, F::eR8G8B8A8Snorm},
                                        {F::eR8Sscaled, F::eR8G8Sscaled, F::eR8G8B8Sscaled, F::eR8G8B8A8Sscaled}};
constexpr VertexFormatRow unsignedShort = {
  {F::eR16Uint, F::eR16G16Uint, F::eR16G16B16Uint, F::eR16G16B16A16Uint},
  {F::eR16Unorm, F::eR16G16Unorm, F::eR16G16B16Unorm, F::eR16G16B16A16Unorm},
  {F::eR16Uscaled, F::eR16G16Uscaled, F::eR16G16B16Uscaled, F::eR16G16B16A16Uscaled}};
constexpr VertexFormatRow signedShort = {
  {F::eR16Sint, F::eR16G16Sint, F::eR16G16B16Sint, F::eR16G16B16A16Sint},
  {F::eR16Snorm, F::eR16G16Snorm, F::eR16G16B16Snorm, F::eR16G16B16A16Snorm},
  {F::eR16Sscaled, F::eR16G16Sscaled, F::eR16G16B16Sscaled, F::eR16G16B16A16Sscaled}};
constexpr VertexFormatRow unsignedInt = {
  {F::eR32Uint, F::eR32G32Uint, F::eR32G32B32Uint, F::eR32G32B32A32Uint},
  {F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat},
  {F::eR32Sint, F::eR32G32Sint, F::eR32G32B32Sint, F::eR32G32B32A32Sint}};
constexpr VertexFormatRow signedInt = {
  {F::eR32Sint, F::eR32G32Sint, F::eR32G32B32Sint, F::eR32G32B32A32Sint},
  {F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat},
  {F::eR32Sint, F::eR32G32Sint, F::eR32G32B32Sint, F::eR32G32B32A32Sint}};
constexpr VertexFormatRow singleFloat = {
  {F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat},
  {F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat},
  {F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat}};
constexpr VertexFormatRow doubleFloat = {
  {F::eR64Sfloat, F::eR64G64Sfloat, F::eR64G64B64Sfloat, F::eR64G64B64A64Sfloat},
  {F::eR64Sfloat, F::eR64G64Sfloat, F::eR64G64B64Sfloat, F::eR64G64B64A64Sfloat},
  {F::eR64Sfloat, F::eR64G64Sfloat, F::eR64G64B64Sfloat, F::eR64G64B64A64Sfloat}};

const VertexFormatRow& vertexFormatRow(SbDataType dataType)
{
  switch (static_cast<SbDataType::DataType>(dataType))
  {
  case SbDataType::SIGNED_BYTE:
    return signedByte;
  case SbDataType::UNSIGNED_SHORT:
    return unsignedShort;
  case SbDataType::SIGNED_SHORT:
    return signedShort;
  case SbDataType::UNSIGNED_INT32:
    return unsignedInt;
  case SbDataType::SIGNED_INT32:
    return signedInt;
  case SbDataType::FLOAT:
    return singleFloat;
  case SbDataType::DOUBLE:
    return doubleFloat;
  default:
    return unsignedByte;
  }
}

using A = vk::AccessFlagBits2;
using S = vk::PipelineStageFlagBits2;

// Engine barrier bits, the accesses they order and the stages of those accesses.
struct BarrierRow
{
  int bits;
  vk::AccessFlags2 access;
  vk::PipelineStageFlags2 stages;
};

const BarrierRow barrierRows[] = {
  {0x1, A::eVertexAttributeRead, S::eVertexInput},
  {0x2, A::eIndexRead, S::eVertexInput},
  {0x4, A::eUniformRead, S::eAllGraphics | S::eComputeShader},
  {0x8, A::eShaderSampledRead, S::eAllGraphics | S::eComputeShader},
  {0x10 | 0x4000, A::eShaderRead | A::eShaderWrite, S::eAllGraphics | S::eComputeShader},
  {0x20, A::eIndirectCommandRead, S::eDrawIndirect},
  {0x40 | 0x80 | 0x100, A::eTransferRead | A::eTransferWrite, S::eTransfer},
  {0x200,
   A::eColorAttachmentRead | A::eColorAttachmentWrite | A::eDepthStencilAttachmentRead |
     A::eDepthStencilAttachmentWrite,
   S::eEarlyFragmentTests | S::eLateFragmentTests | S::eColorAttachmentOutput},
  {0x400, A::eTransformFeedbackWriteEXT, S::eTransformFeedbackEXT},
  {0x1000, A::eShaderRead, S::eAllGraphics | S::eComputeShader},
  {0x2000, A::eHostRead, S::eHost},
};

} // namespace

vk::Format Translator::translateVertexFormat(SbDataType dataType, uint8_t numComponents, bool floatType,
                                             bool normalized)
{
  const VertexFormatRow& row = vertexFormatRow(dataType);
  const size_t column = numComponents >= 2 && numComponents <= 4 ? numComponents - 1 : 0;
  if (!floatType)
    return row.integer[column];
  return normalized ? row.normalized[column] : row.scaled[column];
}

vk::PolygonMode Translator::translate(FillMode mode)
{
  static constexpr vk::PolygonMode modes[] = {vk::PolygonMode::ePoint, vk::PolygonMode::eLine,
                                              vk::PolygonMode::eFill};
  return mode <= FILL_SOLID ? modes[mode] : vk::PolygonMode::eFill;
}

vk::ImageAspectFlags Translator::translateRTAttachmentToImageAspect(RenderTargetAttachment attachment)
{
  using I = vk::ImageAspectFlagBits;
  if (attachment < MAX_COLOR_ATTACHMENT)
    return I::eColor;
  switch (attachment)
  {
  case DEPTH_ATTACHMENT:
    return I::eDepth;
  case STENCIL_ATTACHMENT:
    return I::eStencil;
  case DEPTH_STENCIL_ATTACHMENT:
    return I::eDepth | I::eStencil;
  default:
    return {};
  }
}

bool Translator::isFloat(vk::Format format)
{
  switch (format)
  {
  case F::eR16Sfloat:
  case F::eR16G16Sfloat:
  case F::eR16G16B16Sfloat:
  case F::eR16G16B16A16Sfloat:
  case F::eR32Sfloat:
  case F::eR32G32Sfloat:
  case F::eR32G32B32Sfloat:
  case F::eR32G32B32A32Sfloat:
  case F::eR64Sfloat:
  case F::eR64G64Sfloat:
  case F::eR64G64B64Sfloat:
  case F::eR64G64B64A64Sfloat:
    return true;
  default:
    return false;
  }
}

vk::AccessFlags2 Translator::translateAccessFlags(MemoryBarrierBitField flagsBitfield)
{
  vk::AccessFlags2 access;
  for (const BarrierRow& row : barrierRows)
  {
    if (flagsBitfield.getValue() & row.bits)
      access |= row.access;
  }
  return access;
}

vk::PipelineStageFlags2 Translator::translatePipelineStageFlags(MemoryBarrierBitField flagsBitfield)
{
  vk::PipelineStageFlags2 stages;
  for (const BarrierRow& row : barrierRows)
  {
    if (flagsBitfield.getValue() & row.bits)
      stages |= row.stages;
  }
  return stages;
}

} // namespace vulkan
} // namespace dazeridodeda

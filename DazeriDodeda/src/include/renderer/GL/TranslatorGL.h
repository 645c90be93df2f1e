#pragma once
// Translation of the engine's enumerations into OpenGL enumerants. Each translation is a
// constant table indexed by the input's value; values outside a table are not valid input.

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/TextureFormat.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SbEnums.h>

namespace dazeridodeda
{

class TranslatorGL
{
public:
  static unsigned translateComparisonFunc(SbEnums::ComparisonFunction value);
  static unsigned translateStencilOp(StencilOperation value);
  static unsigned translateBlendFunc(SbEnums::BlendFunction value);
  static unsigned translateBlendFactor(SbEnums::BlendFactor value);
  static unsigned translateLogicalOp(SbEnums::LogicalOperation value);
  // TEX_ADDRESS_CLAMP becomes GL_CLAMP_TO_EDGE when QLN_DAZERIDODEDA_USE_GLCORE is set (read once).
  static unsigned translateTextureAddress(TextureAddressMode value);
  static unsigned translateDataType(const SbDataType& value);
  static unsigned translateTextureType(TextureType value);
  static unsigned translateImageFormat(SbEnums::ImageDataFormat value);
  static unsigned translateTextureFormat(TextureFormat value);
  static unsigned translateTextureSwizzle(TextureSwizzle value);
  static unsigned translatePrimitiveType(PrimitiveType value);
  static unsigned translateTexGenFunc(SbEnums::TexGenFunction value);
  static unsigned translateShaderType(SbEnums::ShaderType value);
  static unsigned translateQueryType(const SbEnums::QueryType& value);
  static unsigned translateAttachment(RenderTargetAttachment value);
  static unsigned translateBufferAccess(SbEnums::BufferAccess value);
  static unsigned translateImageAccess(SbEnums::BufferAccess value);
  static unsigned translateMemoryBarrier(const MemoryBarrierBitField& value);
};

} // namespace dazeridodeda

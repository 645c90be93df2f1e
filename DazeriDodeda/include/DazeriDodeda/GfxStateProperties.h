#pragma once
// Fixed-function pipeline state of a draw: rasterizer, colour output, depth-stencil and scissor.
// Floating-point fields compare with ==, so a NaN never compares equal.

#include <Quillon/SbEnums.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec4us.h>

#include <cstdint>

namespace dazeridodeda
{

using Vec3f = SbVec3f;

enum StencilOperation : unsigned int
{
  STENCIL_OP_KEEP = 0,
  STENCIL_OP_ZERO = 1,
  STENCIL_OP_REPLACE = 2,
  STENCIL_OP_INC = 3,
  STENCIL_OP_INC_WRAP = 4,
  STENCIL_OP_DEC = 5,
  STENCIL_OP_DEC_WRAP = 6,
  STENCIL_OP_INVERT = 7
};

enum FillMode : unsigned int
{
  FILL_POINTS = 0,
  FILL_WIREFRAME = 1,
  FILL_SOLID = 2
};

enum CullMode : unsigned int
{
  CULL_NONE = 0,
  CULL_FRONT = 1,
  CULL_BACK = 2,
  CULL_FRONT_AND_BACK = 3
};

enum FrontFaceWinding : unsigned int
{
  FRONT_FACE_CCW = 0,
  FRONT_FACE_CW = 1
};

// Pattern 0xFFFF means no stippling; the pattern repeats factor + 1 times.
struct LineStippleProperties
{
  uint16_t pattern = 0xFFFF;
  uint8_t factor = 0;

  bool operator==(const LineStippleProperties& other) const;
  bool operator!=(const LineStippleProperties& other) const { return !(*this == other); }
};

struct RasterizerProperties
{
  RasterizerProperties();

  float depthBias;
  float depthBiasSlopeScale;
  float lineWidth;              // scaled by renderScale when applied
  float pointSize;              // scaled by renderScale when applied
  float renderScale;
  LineStippleProperties lineStipple;
  uint8_t fillMode : 2;         // FillMode
  uint8_t cullMode : 2;         // CullMode
  uint8_t offsetMode : 3;       // bit 0 polygons, bit 1 lines, bit 2 points; active with a non-zero bias
  uint8_t frontFaceWinding : 1; // FrontFaceWinding
  bool enableMSAA;
  bool pointSmooth;
  bool lineSmooth;

  bool operator==(const RasterizerProperties& other) const;
  bool operator!=(const RasterizerProperties& other) const { return !(*this == other); }
};

// One stencil face.
struct StencilProperties
{
  SbEnums::ComparisonFunction stencilFunc = SbEnums::COMP_FUNC_ALWAYS;
  uint32_t stencilRefValue = 0;
  uint32_t stencilReadMask = 0xFFFFFFFF;
  uint32_t stencilWriteMask = 0xFFFFFFFF;
  StencilOperation stencilFailOp = STENCIL_OP_KEEP;
  StencilOperation depthFailOp = STENCIL_OP_KEEP;
  StencilOperation depthPassOp = STENCIL_OP_KEEP;

  bool operator==(const StencilProperties& other) const;
  bool operator!=(const StencilProperties& other) const { return !(*this == other); }
};

struct DepthStencilProperties
{
  bool enableDepthTest = true;
  bool enableDepthWrite = true;
  SbEnums::ComparisonFunction depthFunc = SbEnums::COMP_FUNC_LESS;
  bool enableStencilTest = false;
  StencilProperties frontStencilState;
  StencilProperties backStencilState;

  // Both faces take part, whether the stencil test is on or not.
  bool operator==(const DepthStencilProperties& other) const;
  bool operator!=(const DepthStencilProperties& other) const { return !(*this == other); }
};

// Blending and write mask of one colour target.
struct TargetOutputProperties
{
  TargetOutputProperties();

  uint8_t colorBlendFunc : 3;       // SbEnums::BlendFunction
  uint8_t srcColorBlendFactor : 5;  // SbEnums::BlendFactor
  uint8_t destColorBlendFactor : 5;
  uint8_t alphaBlendFunc : 3;
  uint8_t srcAlphaBlendFactor : 5;
  uint8_t destAlphaBlendFactor : 5;
  bool colorWriteMask[4];           // red, green, blue, alpha
  bool enableBlend : 1;

  // The blend fields take part, whether blending is on or not.
  bool operator==(const TargetOutputProperties& other) const;
  bool operator!=(const TargetOutputProperties& other) const { return !(*this == other); }
};

struct ColorOutputProperties
{
  ColorOutputProperties();

  TargetOutputProperties target[8];
  Vec3f blendConstColor;
  float blendConstAlpha;
  uint8_t logicOp : 4;              // SbEnums::LogicalOperation
  bool enableLogicOp : 1;

  bool operator==(const ColorOutputProperties& other) const;
  bool operator!=(const ColorOutputProperties& other) const { return !(*this == other); }
};

struct ScissorProperties
{
  SbVec4us region{0, 0, 0, 0};
  bool enableScissor = false;

  // The region takes part, whether the scissor is on or not.
  bool operator==(const ScissorProperties& other) const;
  bool operator!=(const ScissorProperties& other) const { return !(*this == other); }
};

struct GfxStateProperties
{
  RasterizerProperties rasterizerState;
  ColorOutputProperties colorOutputState;
  DepthStencilProperties depthStencilTest;
  ScissorProperties scissortTest;

  bool operator==(const GfxStateProperties& other) const;
  bool operator!=(const GfxStateProperties& other) const { return !(*this == other); }
};

} // namespace dazeridodeda

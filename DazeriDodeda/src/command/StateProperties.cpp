#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{

namespace
{

template <typename T, size_t N> bool equalArrays(const T (&a)[N], const T (&b)[N])
{
  return std::equal(a, a + N, b);
}

bool bitOf(uint32_t mask, uint8_t index)
{
  return (mask >> (index % 32u)) & 1u;
}

template <typename Mask> void setBit(Mask& mask, uint8_t index, bool on)
{
  const uint32_t bit = 1u << (index % 32u);
  mask = static_cast<Mask>(on ? (mask | bit) : (mask & ~bit));
}

} // namespace

// Pipeline state.

bool LineStippleProperties::operator==(const LineStippleProperties& other) const
{
  return pattern == other.pattern && factor == other.factor;
}

RasterizerProperties::RasterizerProperties()
  : depthBias(0.0f)
  , depthBiasSlopeScale(0.0f)
  , lineWidth(1.0f)
  , pointSize(1.0f)
  , renderScale(1.0f)
  , fillMode(FILL_SOLID)
  , cullMode(CULL_BACK)
  , offsetMode(1)
  , frontFaceWinding(FRONT_FACE_CCW)
  , enableMSAA(false)
  , pointSmooth(false)
  , lineSmooth(false)
{
}

bool RasterizerProperties::operator==(const RasterizerProperties& other) const
{
  return fillMode == other.fillMode && offsetMode == other.offsetMode && cullMode == other.cullMode &&
         frontFaceWinding == other.frontFaceWinding && depthBias == other.depthBias &&
         depthBiasSlopeScale == other.depthBiasSlopeScale && lineWidth == other.lineWidth &&
         pointSize == other.pointSize && renderScale == other.renderScale && lineStipple == other.lineStipple &&
         enableMSAA == other.enableMSAA && pointSmooth == other.pointSmooth && lineSmooth == other.lineSmooth;
}

bool StencilProperties::operator==(const StencilProperties& other) const
{
  return stencilFunc == other.stencilFunc && stencilRefValue == other.stencilRefValue &&
         stencilReadMask == other.stencilReadMask && stencilWriteMask == other.stencilWriteMask &&
         stencilFailOp == other.stencilFailOp && depthFailOp == other.depthFailOp && depthPassOp == other.depthPassOp;
}

bool DepthStencilProperties::operator==(const DepthStencilProperties& other) const
{
  return enableDepthTest == other.enableDepthTest && enableDepthWrite == other.enableDepthWrite &&
         depthFunc == other.depthFunc && enableStencilTest == other.enableStencilTest &&
         frontStencilState == other.frontStencilState && backStencilState == other.backStencilState;
}

TargetOutputProperties::TargetOutputProperties()
  : colorBlendFunc(SbEnums::BLEND_FUNC_ADD)
  , srcColorBlendFactor(SbEnums::BLEND_ONE)
  , destColorBlendFactor(SbEnums::BLEND_ZERO)
  , alphaBlendFunc(SbEnums::BLEND_FUNC_ADD)
  , srcAlphaBlendFactor(SbEnums::BLEND_ONE)
  , destAlphaBlendFactor(SbEnums::BLEND_ZERO)
  , colorWriteMask{true, true, true, true}
  , enableBlend(false)
{
}

bool TargetOutputProperties::operator==(const TargetOutputProperties& other) const
{
  return equalArrays(colorWriteMask, other.colorWriteMask) && enableBlend == other.enableBlend &&
         colorBlendFunc == other.colorBlendFunc && srcColorBlendFactor == other.srcColorBlendFactor &&
         destColorBlendFactor == other.destColorBlendFactor && alphaBlendFunc == other.alphaBlendFunc &&
         srcAlphaBlendFactor == other.srcAlphaBlendFactor && destAlphaBlendFactor == other.destAlphaBlendFactor;
}

ColorOutputProperties::ColorOutputProperties()
  : blendConstColor(0.0f, 0.0f, 0.0f)
  , blendConstAlpha(0.0f)
  , logicOp(SbEnums::LOGIC_OP_COPY)
  , enableLogicOp(false)
{
}

bool ColorOutputProperties::operator==(const ColorOutputProperties& other) const
{
  return enableLogicOp == other.enableLogicOp && logicOp == other.logicOp &&
         blendConstColor == other.blendConstColor && blendConstAlpha == other.blendConstAlpha &&
         equalArrays(target, other.target);
}

bool ScissorProperties::operator==(const ScissorProperties& other) const
{
  return enableScissor == other.enableScissor && region == other.region;
}

bool GfxStateProperties::operator==(const GfxStateProperties& other) const
{
  return rasterizerState == other.rasterizerState && colorOutputState == other.colorOutputState &&
         depthStencilTest == other.depthStencilTest && scissortTest == other.scissortTest;
}

// Shader state.

bool LightingProperties::operator==(const LightingProperties& other) const
{
  return enableLighting == other.enableLighting && enableTwoSidedLighting == other.enableTwoSidedLighting &&
         enablePerPixelLighting == other.enablePerPixelLighting;
}

LightParametersProperties::LightParametersProperties() : enabledMask(0)
{
  std::fill(std::begin(spotDirection), std::end(spotDirection), SbVec4f(0.0f, 0.0f, -1.0f, 0.0f));
  std::fill(std::begin(spotExponent), std::end(spotExponent), 0.0f);
  std::fill(std::begin(spotCutoff), std::end(spotCutoff), 180.0f);
  std::fill(std::begin(constantAttenuation), std::end(constantAttenuation), 1.0f);
  std::fill(std::begin(linearAttenuation), std::end(linearAttenuation), 0.0f);
  std::fill(std::begin(quadraticAttenuation), std::end(quadraticAttenuation), 0.0f);
  std::fill(std::begin(ambientIntensity), std::end(ambientIntensity), SbVec4f(0.0f, 0.0f, 0.0f, 1.0f));
  std::fill(std::begin(diffuseIntensity), std::end(diffuseIntensity), SbVec4f(1.0f, 1.0f, 1.0f, 1.0f));
  std::fill(std::begin(specularIntensity), std::end(specularIntensity), SbVec4f(1.0f, 1.0f, 1.0f, 1.0f));
}

bool LightParametersProperties::isEnabled(uint8_t n) const
{
  return bitOf(enabledMask, n);
}

void LightParametersProperties::enable(uint8_t n, bool on)
{
  setBit(enabledMask, n, on);
}

bool LightParametersProperties::operator==(const LightParametersProperties& other) const
{
  return enabledMask == other.enabledMask && equalArrays(position, other.position) &&
         equalArrays(spotDirection, other.spotDirection) && equalArrays(spotExponent, other.spotExponent) &&
         equalArrays(spotCutoff, other.spotCutoff) && equalArrays(constantAttenuation, other.constantAttenuation) &&
         equalArrays(linearAttenuation, other.linearAttenuation) &&
         equalArrays(quadraticAttenuation, other.quadraticAttenuation) &&
         equalArrays(ambientIntensity, other.ambientIntensity) &&
         equalArrays(diffuseIntensity, other.diffuseIntensity) &&
         equalArrays(specularIntensity, other.specularIntensity);
}

MaterialProperties::MaterialProperties()
  : globalAmbientIntensity(0.2f, 0.2f, 0.2f, 1.0f)
  , viewVectorType(0)
  , enableColorMaterial{false, false}
  , useFlatShading(false)
  , lightModel(LIGHT_MODEL_PHONG)
  , ambientColor{SbVec4f(0.2f, 0.2f, 0.2f, 1.0f), SbVec4f(0.2f, 0.2f, 0.2f, 1.0f)}
  , diffuseColor{SbVec4f(0.8f, 0.8f, 0.8f, 1.0f), SbVec4f(0.8f, 0.8f, 0.8f, 1.0f)}
  , specularColor{}
  , emissiveColor{}
  , shininess{0.0f, 0.0f}
  , specularFactor{0.0f, 0.0f}
  , roughness{0.0f, 0.0f}
  , metallic{0.0f, 0.0f}
{
}

bool MaterialProperties::equalGL3State(const MaterialProperties& other) const
{
  return globalAmbientIntensity == other.globalAmbientIntensity && viewVectorType == other.viewVectorType &&
         equalArrays(enableColorMaterial, other.enableColorMaterial) && useFlatShading == other.useFlatShading &&
         equalArrays(ambientColor, other.ambientColor) && equalArrays(diffuseColor, other.diffuseColor) &&
         equalArrays(specularColor, other.specularColor) && equalArrays(emissiveColor, other.emissiveColor) &&
         equalArrays(shininess, other.shininess);
}

bool MaterialProperties::operator==(const MaterialProperties& other) const
{
  return equalGL3State(other) && lightModel == other.lightModel &&
         equalArrays(specularFactor, other.specularFactor) && equalArrays(roughness, other.roughness) &&
         equalArrays(metallic, other.metallic);
}

ClipPlaneProperties::ClipPlaneProperties() : enabledMask(0)
{
}

bool ClipPlaneProperties::isEnabled(uint8_t n) const
{
  return bitOf(enabledMask, n);
}

void ClipPlaneProperties::enable(uint8_t n, bool on)
{
  setBit(enabledMask, n, on);
}

bool ClipPlaneProperties::operator==(const ClipPlaneProperties& other) const
{
  static_assert(sizeof(planeEquation) == 8 * 4 * sizeof(float), "plane equations are packed floats");
  return enabledMask == other.enabledMask && std::memcmp(planeEquation, other.planeEquation, sizeof(planeEquation)) == 0;
}

TransformProperties::TransformProperties()
  : rowMajorModel(SbMatrix::identity())
  , model(SbMatrix::identity())
  , modelInverse(SbMatrix::identity())
  , multipleInstanceModel(SbMatrix::identity())
  , hash(0xFFFFFFFFFFFFFFFFull)
{
  std::fill(std::begin(texture), std::end(texture), SbMatrix::identity());
}

bool TransformProperties::operator==(const TransformProperties& other) const
{
  return hash == other.hash && rowMajorModel == other.rowMajorModel && model == other.model &&
         equalArrays(texture, other.texture) && modelInverse == other.modelInverse &&
         multipleInstanceModel == other.multipleInstanceModel;
}

ViewProperties::ViewProperties()
  : view(SbMatrix::identity())
  , viewInverse(SbMatrix::identity())
  , projection(SbMatrix::identity())
  , projectionInverse(SbMatrix::identity())
  , viewportRegion(0.0f, 0.0f, 0.0f, 0.0f)
  , viewVolume(0.0f, 0.0f)
  , depthRange(0.0f, 1.0f)
{
}

bool ViewProperties::operator==(const ViewProperties& other) const
{
  return view == other.view && viewInverse == other.viewInverse && projection == other.projection &&
         projectionInverse == other.projectionInverse && viewportRegion == other.viewportRegion &&
         viewVolume == other.viewVolume && depthRange == other.depthRange;
}

TexGenProperties::TexGenProperties()
  : coeffs(SbMatrix::identity())
  , texGenFunction(SbEnums::TEXGEN_EYE_LINEAR)
  , coordsFlag(0)
{
}

bool TexGenProperties::operator==(const TexGenProperties& other) const
{
  return coordsFlag == other.coordsFlag && texGenFunction == other.texGenFunction && coeffs == other.coeffs;
}

TexEnvProperties::TexEnvProperties()
  : enabledMask(0)
  , model{TEX_MODEL_MODULATE, TEX_MODEL_MODULATE, TEX_MODEL_MODULATE, TEX_MODEL_MODULATE}
  , blendColor{0, 0, 0, 0}
  , envMapUnit(0)
  , envMapIsHDR(false)
  , envMapIntensity(0.2f)
  , envMapMaxMipLevel(0)
  , areaLightTexUnit(-1)
{
}

bool TexEnvProperties::enabled(uint8_t unit) const
{
  return bitOf(enabledMask, unit);
}

void TexEnvProperties::setEnabled(uint8_t unit, bool on)
{
  setBit(enabledMask, unit, on);
}

bool TexEnvProperties::operator==(const TexEnvProperties& other) const
{
  return enabledMask == other.enabledMask && equalArrays(model, other.model) &&
         equalArrays(blendColor, other.blendColor) && envMapUnit == other.envMapUnit &&
         envMapIsHDR == other.envMapIsHDR && envMapIntensity == other.envMapIntensity &&
         envMapMatrix == other.envMapMatrix && envMapMaxMipLevel == other.envMapMaxMipLevel &&
         equalArrays(envMapSHCoeffs, other.envMapSHCoeffs) && areaLightTexUnit == other.areaLightTexUnit;
}

bool TextureSamplerProperties::enabled(uint8_t unit) const
{
  return bitOf(enabledMask, unit);
}

void TextureSamplerProperties::setEnabled(uint8_t unit, bool on)
{
  setBit(enabledMask, unit, on);
}

bool TextureSamplerProperties::operator==(const TextureSamplerProperties& other) const
{
  if (enabledMask == 0 && other.enabledMask == 0)
    return true;
  return enabledMask == other.enabledMask && equalArrays(samplers, other.samplers) &&
         equalArrays(textures, other.textures);
}

bool AlphaTestProperties::operator==(const AlphaTestProperties& other) const
{
  return alphaPolicy == other.alphaPolicy && alphaFunc == other.alphaFunc && alphaRefValue == other.alphaRefValue &&
         enableAlphaTest == other.enableAlphaTest;
}

bool FogProperties::operator==(const FogProperties& other) const
{
  return fogColor == other.fogColor && fogDensity == other.fogDensity && fogStart == other.fogStart &&
         fogEnd == other.fogEnd && fogType == other.fogType && fogEnabled == other.fogEnabled;
}

bool ShaderStateCoreProperties::operator==(const ShaderStateCoreProperties& other) const
{
  return shaderProgram == other.shaderProgram && renderTarget == other.renderTarget && viewport == other.viewport &&
         patchVertices == other.patchVertices && shaderParameters == other.shaderParameters &&
         shaderBuffers == other.shaderBuffers && textureImages == other.textureImages &&
         lighting == other.lighting && clipPlanes == other.clipPlanes && textures == other.textures;
}

// Command arguments.

ClearTargetProperties::ClearTargetProperties()
  : clearDepth(1.0f)
  , clearStencil(0)
  , clearFlags(NONE_BUFFER)
  , colorMask{true, true, true, true}
  , depthMask(true)
  , stencilMask(0xFFFFFFFF)
  , region(0, 0, 0, 0)
{
  std::fill(std::begin(clearColors), std::end(clearColors), Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
}

bool ClearTargetProperties::operator==(const ClearTargetProperties& other) const
{
  return equalArrays(clearColors, other.clearColors) && clearDepth == other.clearDepth &&
         clearStencil == other.clearStencil && clearFlags == other.clearFlags &&
         equalArrays(colorMask, other.colorMask) && depthMask == other.depthMask &&
         stencilMask == other.stencilMask && region == other.region;
}

} // namespace dazeridodeda

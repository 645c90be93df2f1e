#pragma once
// Shader state of a draw, compute or task: the core state every one carries, and the
// fixed-function (legacy) state applied for render tasks recorded with the legacy flag.

#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbEnums.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbMatrix3.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec4f.h>

#include <cstdint>
#include <vector>

namespace dazeridodeda
{

// The OpenGL texture-environment constants.
enum TextureModel : unsigned int
{
  TEX_MODEL_MODULATE = 8448,
  TEX_MODEL_DECAL = 8449,
  TEX_MODEL_BLEND = 3042,
  TEX_MODEL_REPLACE = 7681,
  TEX_MODEL_ADD = 260,
  TEX_MODEL_COMBINE = 34160
};

enum LightModel : unsigned int
{
  LIGHT_MODEL_PHONG = 0,
  LIGHT_MODEL_PHYSICALLY_BASED = 1
};

enum : unsigned int
{
  MAX_TEX_UNITS = 32
};

struct LightingProperties
{
  bool enableLighting = false;
  bool enableTwoSidedLighting = false;
  bool enablePerPixelLighting = false;

  bool operator==(const LightingProperties& other) const;
  bool operator!=(const LightingProperties& other) const { return !(*this == other); }
};

// Eight lights, index = light number; positions and directions in eye coordinates.
struct LightParametersProperties
{
  LightParametersProperties();

  SbVec4f position[8];
  SbVec4f spotDirection[8];
  float spotExponent[8];
  float spotCutoff[8];          // degrees; 180: no spot
  float constantAttenuation[8];
  float linearAttenuation[8];
  float quadraticAttenuation[8];
  SbVec4f ambientIntensity[8];
  SbVec4f diffuseIntensity[8];
  SbVec4f specularIntensity[8];
  uint8_t enabledMask;          // bit n: light n on

  bool isEnabled(uint8_t n) const;
  void enable(uint8_t n, bool on);

  bool operator==(const LightParametersProperties& other) const;
  bool operator!=(const LightParametersProperties& other) const { return !(*this == other); }
};

// Index 0 of the two-element arrays is the front face, index 1 the back face.
struct MaterialProperties
{
  MaterialProperties();

  SbVec4f globalAmbientIntensity;
  uint8_t viewVectorType;       // 0: viewer at infinity
  bool enableColorMaterial[2];
  bool useFlatShading;
  LightModel lightModel;
  SbVec4f ambientColor[2];
  SbVec4f diffuseColor[2];
  SbVec4f specularColor[2];
  SbVec4f emissiveColor[2];
  float shininess[2];           // 0 to 1
  float specularFactor[2];
  float roughness[2];
  float metallic[2];

  bool operator==(const MaterialProperties& other) const;
  bool operator!=(const MaterialProperties& other) const { return !(*this == other); }
  // Equal in what the fixed-function lighting uses (the physically based terms not compared).
  bool equalGL3State(const MaterialProperties& other) const;
};

struct ClipPlaneProperties
{
  ClipPlaneProperties();

  SbVec4f planeEquation[8];
  uint8_t enabledMask;          // bit n: plane n on

  bool isEnabled(uint8_t n) const;
  void enable(uint8_t n, bool on);

  // The eight equations compare byte for byte, disabled planes included.
  bool operator==(const ClipPlaneProperties& other) const;
  bool operator!=(const ClipPlaneProperties& other) const { return !(*this == other); }
};

struct TransformProperties
{
  TransformProperties();

  SbMatrix rowMajorModel;
  SbMatrix model;
  SbMatrix texture[8];          // one per texture unit
  SbMatrix modelInverse;
  SbMatrix multipleInstanceModel;
  uint64_t hash;

  uint64_t getHash() const { return hash; }

  bool operator==(const TransformProperties& other) const;
  bool operator!=(const TransformProperties& other) const { return !(*this == other); }
};

struct ViewProperties
{
  ViewProperties();

  SbMatrix view;
  SbMatrix viewInverse;
  SbMatrix projection;
  SbMatrix projectionInverse;
  SbVec4f viewportRegion;
  SbVec2f viewVolume;
  SbVec2f depthRange;

  bool operator==(const ViewProperties& other) const;
  bool operator!=(const ViewProperties& other) const { return !(*this == other); }
};

// Texture coordinate generation of one unit.
struct TexGenProperties
{
  TexGenProperties();

  SbMatrix coeffs;              // row k: plane of coordinate k (S, T, R, Q)
  SbEnums::TexGenFunction texGenFunction;
  union
  {
    struct
    {
      uint8_t S : 1;
      uint8_t T : 1;
      uint8_t R : 1;
      uint8_t Q : 1;
    } enabledCoords;
    uint8_t coordsFlag;
  };

  bool operator==(const TexGenProperties& other) const;
  bool operator!=(const TexGenProperties& other) const { return !(*this == other); }
};

struct TexEnvProperties
{
  TexEnvProperties();

  uint32_t enabledMask;         // bit n: unit n's environment is set
  TextureModel model[4];
  uint32_t blendColor[4];
  int envMapUnit;
  bool envMapIsHDR;
  float envMapIntensity;
  SbMatrix3 envMapMatrix;
  int envMapMaxMipLevel;
  Vec3f envMapSHCoeffs[9];
  int areaLightTexUnit;         // -1: none

  bool enabled(uint8_t unit) const;
  void setEnabled(uint8_t unit, bool on);

  bool operator==(const TexEnvProperties& other) const;
  bool operator!=(const TexEnvProperties& other) const { return !(*this == other); }
};

// Texture and sampler of each unit.
struct TextureSamplerProperties
{
  uint32_t enabledMask = 0;     // bit n: unit n used
  SamplerHandle samplers[MAX_TEX_UNITS];
  TextureHandle textures[MAX_TEX_UNITS];

  bool enabled(uint8_t unit) const;
  void setEnabled(uint8_t unit, bool on);

  // With both masks 0 the handles are ignored; otherwise every unit takes part.
  bool operator==(const TextureSamplerProperties& other) const;
  bool operator!=(const TextureSamplerProperties& other) const { return !(*this == other); }
};

struct AlphaTestProperties
{
  AlphaTestProperties() : alphaPolicy(0), alphaFunc(SbEnums::COMP_FUNC_ALWAYS) {}

  uint8_t alphaPolicy : 2;
  uint8_t alphaFunc : 3;        // SbEnums::ComparisonFunction
  float alphaRefValue = 0.0f;
  bool enableAlphaTest = false;

  bool operator==(const AlphaTestProperties& other) const;
  bool operator!=(const AlphaTestProperties& other) const { return !(*this == other); }
};

struct FogProperties
{
  FogProperties() : fogType(1) {}

  uint32_t fogColor = 0;
  float fogDensity = 1.0f;
  float fogStart = 0.0f;
  float fogEnd = 1.0f;
  uint8_t fogType : 2;
  bool fogEnabled = false;

  bool operator==(const FogProperties& other) const;
  bool operator!=(const FogProperties& other) const { return !(*this == other); }
};

// The state every draw, compute or task carries.
struct ShaderStateCoreProperties
{
  ShaderProgramHandle shaderProgram;
  RenderTargetHandle renderTarget;
  ViewportHandle viewport;
  int32_t patchVertices = 1;
  std::vector<ShaderParameterHandle> shaderParameters;
  std::vector<ShaderBufferHandle> shaderBuffers;
  std::vector<TextureImageHandle> textureImages;
  LightingProperties lighting;
  ClipPlaneProperties clipPlanes;
  TextureSamplerProperties textures;

  bool operator==(const ShaderStateCoreProperties& other) const;
  bool operator!=(const ShaderStateCoreProperties& other) const { return !(*this == other); }
};

// Fixed-function state.
struct ShaderStateLegacyProperties
{
  LightParametersProperties lightParameters;
  MaterialProperties material;
  TransformProperties matricesTransform;
  ViewProperties matricesView;
  ViewportProperties viewport;
  TexGenProperties texGenParameters[8];
  TexEnvProperties texEnv;
  AlphaTestProperties alphaTestProperties;
  FogProperties fogProperties;
  LineStippleProperties lineStippleProperties;
};

struct ShaderStateProperties
{
  ShaderStateCoreProperties core;
  ShaderStateLegacyProperties legacy;
};

} // namespace dazeridodeda

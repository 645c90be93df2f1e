#pragma once
// Post-processing of rendered images: each effect reads a colour texture (and a depth or
// distance texture) and writes its result into a texture of its own, drawn as a screen quad
// into the viewport size of the action. Edge detection and fog compute their effect; ambient
// occlusion, deferred lighting and depth of field give back a copy of their input.
#include <Quillon/SbColor.h>
#include <Quillon/SbVec2f.h>

#include <memory>

class SoGLRenderAction;
class SoTexture2;

namespace quillon
{
namespace impl
{
class ScreenPass;
}
} // namespace quillon

// Edges where the luminance of the colour, or the distance texture, changes sharply:
// the edge strength (Sobel) is mixed from the colour into the edge colour between the inner
// and outer thresholds.
class SoEdgeDetect
{
public:
  SoEdgeDetect();
  ~SoEdgeDetect();
  void setEdgeColor(const SbColor& color) { m_color = color; }
  void setInnerThreashold(float threshold) { m_inner = threshold; }
  void setOuterThreshold(float threshold) { m_outer = threshold; }
  void useDepth(bool flag) { m_depth = flag; }
  void useLuminance(bool flag) { m_luminance = flag; }
  void useGradient(bool flag) { m_gradient = flag; }
  // The output texture, or the colour itself when it is null or no source is on.
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* distance);

private:
  std::unique_ptr<quillon::impl::ScreenPass> m_pass;
  SbColor m_color{0.f, 0.f, 0.f};
  float m_inner = 0.1f;
  float m_outer = 0.3f;
  bool m_depth = false;
  bool m_luminance = true;
  bool m_gradient = false;
};

// Fog over the colour by the eye distance of each pixel (from the depth texture and the
// current view volume): none, linear haze, exponential fog or squared-exponential smoke,
// complete at the visibility distance (haze) or nearly so (fog and smoke).
class SoFogEffect
{
public:
  enum FogType
  {
    NONE = 0,
    HAZE = 1,
    FOG = 2,
    SMOKE = 3
  };
  SoFogEffect();
  ~SoFogEffect();
  void setFogType(FogType type) { m_type = type; }
  void setFogColor(const SbColor& color) { m_color = color; }
  void setFogVisibility(float distance) { m_visibility = distance; }
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* depth);

private:
  std::unique_ptr<quillon::impl::ScreenPass> m_pass;
  FogType m_type = NONE;
  SbColor m_color{1.f, 1.f, 1.f};
  float m_visibility = 10.f;
};

// Effects given back as a copy of their input by this core.
class SoCopyingImageEffect
{
public:
  SoCopyingImageEffect();
  ~SoCopyingImageEffect();
  // A copy of the colour texture (the colour itself when it is null).
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color);

private:
  SoTexture2* m_output;
};

class SoScreenSpaceAmbientOcclusion : public SoCopyingImageEffect
{
public:
  struct Parameters
  {
    float radius = 1.f;
    int numSamples = 32;
    int kernelSize = 2;
    bool useNormals = true;
    bool showOcclusion = false;
    bool showNormals = false;
  };
  void setParameters(const Parameters& parameters) { m_parameters = parameters; }
  const Parameters& getParameters() const { return m_parameters; }
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* depth, SoTexture2* normals)
  {
    (void)depth;
    (void)normals;
    return SoCopyingImageEffect::apply(action, color);
  }

private:
  Parameters m_parameters;
};

class SoDeferredLighting : public SoCopyingImageEffect
{
public:
  enum ShadingStyle
  {
    PHONG = 0,
    PHYSICALLY_BASED = 1,
    QLN = 2
  };
  struct Parameters
  {
    ShadingStyle shadingStyle = PHONG;
    int environmentMap = 0;
    bool enableEnvironmentMap = false;
    int toneMapping = 0;
  };
  void setParameters(const Parameters& parameters) { m_parameters = parameters; }
  const Parameters& getParameters() const { return m_parameters; }
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* depth, SoTexture2* normals)
  {
    (void)depth;
    (void)normals;
    return SoCopyingImageEffect::apply(action, color);
  }

private:
  Parameters m_parameters;
};

class SoDepthOfField : public SoCopyingImageEffect
{
public:
  struct Parameters
  {
    float blurFactor = 0.f;
    float nearPlane = 0.f;
    float farPlane = 1.f;
    float focal = 0.5f;
  };
  void setParameters(const Parameters& parameters) { m_parameters = parameters; }
  const Parameters& getParameters() const { return m_parameters; }
  SoTexture2* apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* depth)
  {
    (void)depth;
    return SoCopyingImageEffect::apply(action, color);
  }

private:
  Parameters m_parameters;
};

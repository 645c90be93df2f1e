#include <Quillon/SoInput.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/misc/SoCopy2DTexture.h>
#include <Quillon/misc/SoImageEffects.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTextureUnit.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const char* const kScreenVertex = R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
//!qln_include <Quillon/qlnShaderVariables.h>
void main()
{
  gl_Position = QlnVertexPosition();
  QlnSetTexCoord(0, QlnVertexTexCoord(0));
}
)";

const char* const kEdgeFragment = R"(
//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
uniform sampler2D QlnInput0;
uniform sampler2D QlnInput1;
uniform vec4 QlnEdgeColor;
uniform vec2 QlnThresholds;
uniform ivec3 QlnEdgeSources; // depth, luminance, gradient
float luminanceAt(vec2 uv) { return dot(texture(QlnInput0, uv).rgb, vec3(0.2126, 0.7152, 0.0722)); }
float distanceAt(vec2 uv) { return texture(QlnInput1, uv).r; }
// Sobel gradient magnitude of a value around uv.
#define SOBEL(f, uv, d) length(vec2( \
    f(uv + vec2(d.x, -d.y)) + 2.0 * f(uv + vec2(d.x, 0.0)) + f(uv + d) \
  - f(uv - d) - 2.0 * f(uv - vec2(d.x, 0.0)) - f(uv + vec2(-d.x, d.y)), \
    f(uv + vec2(-d.x, d.y)) + 2.0 * f(uv + vec2(0.0, d.y)) + f(uv + d) \
  - f(uv - d) - 2.0 * f(uv - vec2(0.0, d.y)) - f(uv + vec2(d.x, -d.y))))
void main()
{
  vec2 uv = QlnFragmentTexCoord(0).xy;
  vec2 d = 1.0 / vec2(textureSize(QlnInput0, 0));
  float edge = 0.0;
  if (QlnEdgeSources.y != 0)
    edge = max(edge, SOBEL(luminanceAt, uv, d));
  if (QlnEdgeSources.x != 0 || QlnEdgeSources.z != 0)
    edge = max(edge, SOBEL(distanceAt, uv, d));
  vec4 color = texture(QlnInput0, uv);
  float t = QlnThresholds.y > QlnThresholds.x ? smoothstep(QlnThresholds.x, QlnThresholds.y, edge)
                                             : step(QlnThresholds.x, edge);
  QlnDepthPeelingOutputColor(mix(color, QlnEdgeColor, t));
}
)";

const char* const kFogFragment = R"(
//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
uniform sampler2D QlnInput0;
uniform sampler2D QlnInput1;
uniform vec3 QlnFogColor;
uniform int QlnFogType;
uniform float QlnFogVisibility;
uniform vec2 QlnNearFar;
uniform int QlnOrthographic;
void main()
{
  vec2 uv = QlnFragmentTexCoord(0).xy;
  vec4 color = texture(QlnInput0, uv);
  float depth = texture(QlnInput1, uv).r;
  float n = QlnNearFar.x;
  float f = QlnNearFar.y;
  float z = QlnOrthographic != 0 ? n + depth * (f - n) : n * f / (f - depth * (f - n));
  float x = z / max(QlnFogVisibility, 1e-6);
  float visible = 1.0;
  if (QlnFogType == 1)
    visible = clamp(1.0 - x, 0.0, 1.0);
  else if (QlnFogType == 2)
    visible = exp(-3.0 * x);
  else if (QlnFogType == 3)
    visible = exp(-9.0 * x * x);
  QlnDepthPeelingOutputColor(vec4(mix(QlnFogColor, color.rgb, visible), color.a));
}
)";

void registerShaderFiles()
{
  static std::once_flag once;
  std::call_once(once, [] {
    SoInput::addInMemoryTextFile("postProcessing/qlnScreenPass_vert.glsl", kScreenVertex);
    SoInput::addInMemoryTextFile("postProcessing/qlnEdgeDetect_frag.glsl", kEdgeFragment);
    SoInput::addInMemoryTextFile("postProcessing/qlnFog_frag.glsl", kFogFragment);
  });
}

SoTexture2* newOutputTexture()
{
  auto* texture = new SoTexture2;
  texture->ref();
  texture->internalFormat.setValue(SoTexture::RGBA_FLOAT32);
  texture->minFilter.setValue(SoTexture::NEAREST);
  texture->magFilter.setValue(SoTexture::NEAREST);
  texture->wrapS.setValue(SoTexture::CLAMP_TO_EDGE);
  texture->wrapT.setValue(SoTexture::CLAMP_TO_EDGE);
  return texture;
}

SbVec2i32 viewportSize(SoGLRenderAction* action)
{
  const SbVec2s size = SoViewportRegionElement::get(action->getState()).getViewportSizePixels();
  return SbVec2i32(size[0], size[1]);
}
} // namespace

namespace quillon
{
namespace impl
{
// One full-screen pass: a program reading up to two input textures (units 0 and 1, uniforms
// "QlnInput0" and "QlnInput1") drawn into an output texture of the viewport's size.
class ScreenPass
{
public:
  explicit ScreenPass(const char* fragmentFile)
  {
    registerShaderFiles();
    m_output = newOutputTexture();
    m_target = new SoRenderToTarget;
    m_target->ref();
    m_target->targets.set1Value(SoRenderToTarget::COLOR0, m_output);
    for (int unit = 0; unit < 2; ++unit)
    {
      auto* textureUnit = new SoTextureUnit;
      textureUnit->unit.setValue(unit);
      m_target->addChild(textureUnit);
      m_inputs[unit] = new SoGroup;
      m_target->addChild(m_inputs[unit]);
    }
    m_target->addChild(new SoTextureUnit);
    m_program = new SoShaderProgram;
    m_program->setVertexShader(0, "postProcessing/qlnScreenPass_vert.glsl");
    m_fragment = m_program->setFragmentShader(1, fragmentFile);
    m_fragment->addShaderParameter<SoShaderParameter1i>("QlnInput0", 0);
    m_fragment->addShaderParameter<SoShaderParameter1i>("QlnInput1", 1);
    m_target->addChild(m_program);
    m_target->addChild(new quillon::node::SoScreenQuad);
  }
  ~ScreenPass()
  {
    m_target->unref();
    m_output->unref();
  }
  // Sets a uniform of the fragment stage, made on first use.
  template <typename Parameter, typename Value>
  void setUniform(const char* name, const Value& value)
  {
    auto it = m_uniforms.find(name);
    if (it == m_uniforms.end())
      it = m_uniforms.emplace(name, m_fragment->addShaderParameter<Parameter>(name, value)).first;
    static_cast<Parameter*>(it->second)->value.setValue(value);
  }

  SoTexture2* run(SoGLRenderAction* action, SoTexture2* input0, SoTexture2* input1)
  {
    m_target->size.setValue(viewportSize(action));
    m_inputs[0]->addChild(input0);
    if (input1 != nullptr)
      m_inputs[1]->addChild(input1);
    SoState* state = action->getState();
    state->push();
    SoDepthBufferElement::set(state, FALSE, TRUE, SbEnums::COMP_FUNC_ALWAYS, SbVec2f(0.f, 1.f));
    SoBlendElement::set(state, nullptr, SoBlendElement::BlendElementParameters());
    action->forwardTraversal(m_target);
    state->pop();
    m_inputs[0]->removeAllChildren();
    m_inputs[1]->removeAllChildren();
    return m_output;
  }

private:
  SoRenderToTarget* m_target;
  SoTexture2* m_output;
  SoGroup* m_inputs[2] = {nullptr, nullptr};
  SoShaderProgram* m_program;
  SoFragmentShader* m_fragment;
  std::map<std::string, SoNode*> m_uniforms;
};
} // namespace impl
} // namespace quillon

// Edge detection.

SoEdgeDetect::SoEdgeDetect() : m_pass(new quillon::impl::ScreenPass("postProcessing/qlnEdgeDetect_frag.glsl")) {}
SoEdgeDetect::~SoEdgeDetect() = default;

SoTexture2* SoEdgeDetect::apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* distance)
{
  const bool withDistance = (m_depth || m_gradient) && distance != nullptr;
  if (color == nullptr || (!m_luminance && !withDistance))
    return color;
  m_pass->setUniform<SoShaderParameter4f>("QlnEdgeColor", SbVec4f(m_color[0], m_color[1], m_color[2], 1.f));
  m_pass->setUniform<SoShaderParameter2f>("QlnThresholds", SbVec2f(m_inner, m_outer));
  m_pass->setUniform<SoShaderParameter3i>(
      "QlnEdgeSources", SbVec3i32(withDistance && m_depth ? 1 : 0, m_luminance ? 1 : 0, withDistance && m_gradient ? 1 : 0));
  return m_pass->run(action, color, withDistance ? distance : color);
}

// Fog.

SoFogEffect::SoFogEffect() : m_pass(new quillon::impl::ScreenPass("postProcessing/qlnFog_frag.glsl")) {}
SoFogEffect::~SoFogEffect() = default;

SoTexture2* SoFogEffect::apply(SoGLRenderAction* action, SoTexture2* color, SoTexture2* depth)
{
  if (color == nullptr || depth == nullptr || m_type == NONE)
    return color;
  const SbViewVolume& view = SoViewVolumeElement::get(action->getState());
  m_pass->setUniform<SoShaderParameter3f>("QlnFogColor", SbVec3f(m_color[0], m_color[1], m_color[2]));
  m_pass->setUniform<SoShaderParameter1i>("QlnFogType", static_cast<int>(m_type));
  m_pass->setUniform<SoShaderParameter1f>("QlnFogVisibility", m_visibility);
  m_pass->setUniform<SoShaderParameter2f>("QlnNearFar", SbVec2f(view.getNearDist(), view.getNearDist() + view.getDepth()));
  m_pass->setUniform<SoShaderParameter1i>("QlnOrthographic",
                                          view.getProjectionType() == SbViewVolume::ORTHOGRAPHIC ? 1 : 0);
  return m_pass->run(action, color, depth);
}

// Copying effects.

SoCopyingImageEffect::SoCopyingImageEffect() : m_output(newOutputTexture()) {}
SoCopyingImageEffect::~SoCopyingImageEffect() { m_output->unref(); }

SoTexture2* SoCopyingImageEffect::apply(SoGLRenderAction* action, SoTexture2* color)
{
  if (color == nullptr)
    return color;
  return SoCopy2DTexture().apply(action, color, m_output) ? m_output : color;
}

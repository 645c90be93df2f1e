#include "renderer/GL/StateGL.h"

#include "renderer/GL/DebugGroupGL.h"
#include "renderer/GL/TranslatorGL.h"
#include "utils/Logger.h"

#include <Quillon/SbColorRGBA.h>
#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{
namespace
{
bool useCoreProfile()
{
  static const bool core = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  return core;
}

void enable(GLenum capability, bool on)
{
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

const GLfloat* values(const SbMatrix& matrix)
{
  return &matrix.getValue()[0][0];
}

bool isTextureModel(unsigned model)
{
  switch (model)
  {
  case TEX_MODEL_MODULATE:
  case TEX_MODEL_DECAL:
  case TEX_MODEL_BLEND:
  case TEX_MODEL_REPLACE:
  case TEX_MODEL_ADD:
  case TEX_MODEL_COMBINE:
    return true;
  default:
    return false;
  }
}
} // namespace

void StateGL::apply() const
{
  if (m_gfxStateProperties)
    apply(*m_gfxStateProperties);
}

void StateGL::applyDifferential(const GfxStateProperties& currentState) const
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  if (!m_gfxStateProperties)
    return;
  const GfxStateProperties& state = *m_gfxStateProperties;
  if (state.rasterizerState != currentState.rasterizerState)
    applyState(state.rasterizerState);
  if (state.colorOutputState != currentState.colorOutputState)
    applyState(state.colorOutputState);
  if (state.scissortTest != currentState.scissortTest)
    applyState(state.scissortTest);
  if (state.depthStencilTest != currentState.depthStencilTest)
    applyState(state.depthStencilTest);
}

void StateGL::apply(const GfxStateProperties& gfxState)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  applyState(gfxState.rasterizerState);
  applyState(gfxState.colorOutputState);
  applyState(gfxState.scissortTest);
  applyState(gfxState.depthStencilTest);
}

GLenum StateGL::polygonMode(unsigned fillMode)
{
  switch (fillMode)
  {
  case FILL_POINTS:
    return GL_POINT;
  case FILL_WIREFRAME:
    return GL_LINE;
  default:
    return GL_FILL;
  }
}

void StateGL::applyState(const RasterizerProperties& state)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Rasterizer");
  glPolygonMode(GL_FRONT_AND_BACK, polygonMode(state.fillMode));
  enable(GL_CULL_FACE, state.cullMode != CULL_NONE);
  glCullFace(state.cullMode == CULL_FRONT ? GL_FRONT : state.cullMode == CULL_FRONT_AND_BACK ? GL_FRONT_AND_BACK : GL_BACK);
  glFrontFace(state.frontFaceWinding == FRONT_FACE_CW ? GL_CW : GL_CCW);
  if (!useCoreProfile())
  {
    enable(GL_POINT_SMOOTH, state.pointSmooth);
    if (state.lineStipple.pattern == 0xFFFF)
      glDisable(GL_LINE_STIPPLE);
    else
    {
      glEnable(GL_LINE_STIPPLE);
      glLineStipple(state.lineStipple.factor + 1, state.lineStipple.pattern);
    }
  }
  enable(GL_LINE_SMOOTH, state.lineSmooth);
  glLineWidth(state.renderScale * state.lineWidth);
  glPointSize(state.renderScale * state.pointSize);
  if (state.depthBiasSlopeScale == 0.0f && state.depthBias == 0.0f)
  {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
  }
  else
  {
    enable(GL_POLYGON_OFFSET_FILL, (state.offsetMode & 1) != 0);
    enable(GL_POLYGON_OFFSET_LINE, (state.offsetMode & 2) != 0);
    enable(GL_POLYGON_OFFSET_POINT, (state.offsetMode & 4) != 0);
    glPolygonOffset(state.depthBiasSlopeScale, state.depthBias);
  }
  enable(GL_MULTISAMPLE, state.enableMSAA);
}

void StateGL::applyState(const ColorOutputProperties& state)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("ColorOutput");
  for (GLuint i = 0; i < 8; ++i)
  {
    const TargetOutputProperties& target = state.target[i];
    glColorMaski(i, target.colorWriteMask[0], target.colorWriteMask[1], target.colorWriteMask[2],
                 target.colorWriteMask[3]);
    if (target.enableBlend)
    {
      glEnablei(GL_BLEND, i);
      glBlendEquationSeparatei(i, TranslatorGL::translateBlendFunc(static_cast<SbEnums::BlendFunction>(target.colorBlendFunc)),
                               TranslatorGL::translateBlendFunc(static_cast<SbEnums::BlendFunction>(target.alphaBlendFunc)));
      glBlendFuncSeparatei(i, TranslatorGL::translateBlendFactor(static_cast<SbEnums::BlendFactor>(target.srcColorBlendFactor)),
                           TranslatorGL::translateBlendFactor(static_cast<SbEnums::BlendFactor>(target.destColorBlendFactor)),
                           TranslatorGL::translateBlendFactor(static_cast<SbEnums::BlendFactor>(target.srcAlphaBlendFactor)),
                           TranslatorGL::translateBlendFactor(static_cast<SbEnums::BlendFactor>(target.destAlphaBlendFactor)));
    }
    else
      glDisablei(GL_BLEND, i);
  }
  glBlendColor(state.blendConstColor[0], state.blendConstColor[1], state.blendConstColor[2], state.blendConstAlpha);
  if (state.enableLogicOp)
  {
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(TranslatorGL::translateLogicalOp(static_cast<SbEnums::LogicalOperation>(state.logicOp)));
  }
  else
    glDisable(GL_COLOR_LOGIC_OP);
}

void StateGL::applyState(const ScissorProperties& state)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Scissor");
  if (state.enableScissor)
  {
    glEnable(GL_SCISSOR_TEST);
    glScissor(state.region[0], state.region[1], state.region[2], state.region[3]);
  }
  else
    glDisable(GL_SCISSOR_TEST);
}

void StateGL::applyState(const DepthStencilProperties& state)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("DepthStencil");
  enable(GL_DEPTH_TEST, state.enableDepthTest);
  glDepthMask(state.enableDepthWrite ? GL_TRUE : GL_FALSE);
  glDepthFunc(TranslatorGL::translateComparisonFunc(state.depthFunc));
  if (state.enableStencilTest)
  {
    glEnable(GL_STENCIL_TEST);
    applyState(state.frontStencilState, GL_FRONT);
    applyState(state.backStencilState, GL_BACK);
  }
  else
    glDisable(GL_STENCIL_TEST);
}

void StateGL::applyState(const StencilProperties& state, GLenum face)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Stencil");
  glStencilFuncSeparate(face, TranslatorGL::translateComparisonFunc(state.stencilFunc),
                        static_cast<GLint>(state.stencilRefValue), state.stencilReadMask);
  glStencilOpSeparate(face, TranslatorGL::translateStencilOp(state.stencilFailOp),
                      TranslatorGL::translateStencilOp(state.depthFailOp),
                      TranslatorGL::translateStencilOp(state.depthPassOp));
  glStencilMaskSeparate(face, state.stencilWriteMask);
}

void StateGL::applyState(const TransformProperties& transform, const ViewProperties& view)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Transform");
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(values(view.projection));
  for (int unit = 7; unit >= 0; --unit)
  {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(values(transform.texture[unit]));
  }
  glMatrixMode(GL_MODELVIEW);
  const SbMatrix modelView = transform.model * view.view;
  glLoadMatrixf(values(modelView));
}

void StateGL::applyState(const MaterialProperties& material, const LightingProperties& lighting,
                         const LightParametersProperties& lights)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Material");
  glColor4fv(material.diffuseColor[0].getValue());
  if (!lighting.enableLighting)
  {
    glDisable(GL_LIGHTING);
    return;
  }
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glShadeModel(material.useFlatShading ? GL_FLAT : GL_SMOOTH);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, material.globalAmbientIntensity.getValue());
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, material.viewVectorType);
  glMatrixMode(GL_MODELVIEW);
  for (GLenum i = 0; i < 8; ++i)
  {
    const GLenum light = GL_LIGHT0 + i;
    if (!(lights.enabledMask & (1u << i)))
    {
      glDisable(light);
      continue;
    }
    glPushMatrix();
    glLoadIdentity();
    glEnable(light);
    glLightfv(light, GL_POSITION, lights.position[i].getValue());
    glLightfv(light, GL_SPOT_DIRECTION, lights.spotDirection[i].getValue());
    glLightf(light, GL_SPOT_CUTOFF, lights.spotCutoff[i]);
    glLightf(light, GL_SPOT_EXPONENT, lights.spotExponent[i]);
    glLightfv(light, GL_AMBIENT, SbColorRGBA(lights.ambientIntensity[i]).getValue());
    glLightfv(light, GL_DIFFUSE, SbColorRGBA(lights.diffuseIntensity[i]).getValue());
    glLightfv(light, GL_SPECULAR, SbColorRGBA(lights.specularIntensity[i]).getValue());
    glLightf(light, GL_CONSTANT_ATTENUATION, lights.constantAttenuation[i]);
    glLightf(light, GL_LINEAR_ATTENUATION, lights.linearAttenuation[i]);
    glLightf(light, GL_QUADRATIC_ATTENUATION, lights.quadraticAttenuation[i]);
    glPopMatrix();
  }
  const auto setMaterial = [&material](GLenum face, int side) {
    glMaterialfv(face, GL_AMBIENT, material.ambientColor[side].getValue());
    glMaterialfv(face, GL_DIFFUSE, material.diffuseColor[side].getValue());
    glMaterialfv(face, GL_SPECULAR, material.specularColor[side].getValue());
    glMaterialfv(face, GL_EMISSION, material.emissiveColor[side].getValue());
    glMaterialf(face, GL_SHININESS, material.shininess[side] * 128.0f);
  };
  setMaterial(GL_FRONT, 0);
  if (lighting.enableTwoSidedLighting)
  {
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    setMaterial(GL_BACK, 1);
  }
  else
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

void StateGL::applyState(const TexGenProperties* texGen)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("TexGen");
  for (GLenum unit = 0; unit < 8; ++unit)
  {
    const TexGenProperties& properties = texGen[unit];
    glActiveTexture(GL_TEXTURE0 + unit);
    const GLenum function = TranslatorGL::translateTexGenFunc(properties.texGenFunction);
    const GLenum plane = function == GL_OBJECT_LINEAR ? GL_OBJECT_PLANE : function == GL_EYE_LINEAR ? GL_EYE_PLANE : 0;
    for (GLenum c = 0; c < 4; ++c)
    {
      if (!(properties.coordsFlag & (1u << c)))
      {
        glDisable(GL_TEXTURE_GEN_S + c);
        continue;
      }
      glEnable(GL_TEXTURE_GEN_S + c);
      glTexGeni(GL_S + c, GL_TEXTURE_GEN_MODE, static_cast<GLint>(function));
      if (plane != 0)
        glTexGenfv(GL_S + c, plane, properties.coeffs[static_cast<int>(c)]);
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void StateGL::applyState(const TexEnvProperties& texEnv)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("TexEnv");
  for (GLenum unit = 0; unit < 4; ++unit)
  {
    if (!(texEnv.enabledMask & (1u << unit)))
      continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint mode = static_cast<GLint>(texEnv.model[unit]);
    if (!isTextureModel(texEnv.model[unit]))
    {
      Logger::warn("Invalid texture model, falling back to REPLACE");
      mode = GL_REPLACE;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  }
  glActiveTexture(GL_TEXTURE0);
}

} // namespace dazeridodeda

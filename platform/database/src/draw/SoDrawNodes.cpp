#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/misc/SoGLTextureUnitManager.h>
#include <Quillon/misc/SoRendererConfiguration.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoClipPlane.h>
#include <Quillon/nodes/SoDepthBuffer.h>
#include <Quillon/nodes/SoPackedColor.h>
#include <Quillon/nodes/SoLight.h>
#include <Quillon/nodes/SoTextureCoordinate3.h>

#include "../nodes/SoNodeClassSource.h"

#include <map>
#include <mutex>
#include "SoGLContextId.h"

// Texture coordinates.

SO_NODE_SOURCE(SoTextureCoordinate2)
SO_NODE_SOURCE(SoTextureCoordinate3)
QLN_NODE_CLASS_FUNCTIONS(SoTextureCoordinate2, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoTextureCoordinate3, SoNode, "Node")
QLN_FORWARD_TO_DO_ACTION(SoTextureCoordinate2, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoTextureCoordinate2, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoTextureCoordinate3, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoTextureCoordinate3, callback, SoCallbackAction)

SoTextureCoordinate2::SoTextureCoordinate2()
{
  SO_NODE_CONSTRUCTOR(SoTextureCoordinate2);
  SO_NODE_ADD_FIELD(point, (SbVec2f(0.f, 0.f)));
  point.setNum(0);
  point.setDefault(TRUE);
}

void SoTextureCoordinate2::doAction(SoAction* action)
{
  std::vector<SbVec4f> coords;
  for (int i = 0; i < point.getNum(); ++i)
    coords.emplace_back(point[i][0], point[i][1], 0.f, 1.f);
  SoTextureCoordinateElement::set(action->getState(), this, coords);
}

SoTextureCoordinate3::SoTextureCoordinate3()
{
  SO_NODE_CONSTRUCTOR(SoTextureCoordinate3);
  SO_NODE_ADD_FIELD(point, (SbVec3f(0.f, 0.f, 0.f)));
  point.setNum(0);
  point.setDefault(TRUE);
}

void SoTextureCoordinate3::doAction(SoAction* action)
{
  std::vector<SbVec4f> coords;
  for (int i = 0; i < point.getNum(); ++i)
    coords.emplace_back(point[i][0], point[i][1], point[i][2], 1.f);
  SoTextureCoordinateElement::set(action->getState(), this, coords);
}

// Clip planes.

SO_NODE_SOURCE(SoClipPlane)
QLN_NODE_CLASS_FUNCTIONS(SoClipPlane, SoNode, "Node")
QLN_FORWARD_TO_DO_ACTION(SoClipPlane, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoClipPlane, callback, SoCallbackAction)

SoClipPlane::SoClipPlane()
{
  SO_NODE_CONSTRUCTOR(SoClipPlane);
  SO_NODE_ADD_FIELD(plane, (SbPlane(SbVec3f(1.f, 0.f, 0.f), 0.f)));
  SO_NODE_ADD_FIELD(on, (TRUE));
}

void SoClipPlane::doAction(SoAction* action)
{
  if (on.getValue())
    SoClipPlaneElement::add(action->getState(), this, plane.getValue());
}

// Depth buffer.

SO_NODE_SOURCE(SoDepthBuffer)
QLN_NODE_CLASS_FUNCTIONS(SoDepthBuffer, SoNode, "Node")
QLN_FORWARD_TO_DO_ACTION(SoDepthBuffer, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoDepthBuffer, callback, SoCallbackAction)

SoDepthBuffer::SoDepthBuffer()
{
  SO_NODE_CONSTRUCTOR(SoDepthBuffer);
  SO_NODE_ADD_FIELD(test, (TRUE));
  SO_NODE_ADD_FIELD(write, (TRUE));
  SO_NODE_ADD_FIELD(function, (LESS));
  SO_NODE_ADD_FIELD(range, (SbVec2f(0.f, 1.f)));
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, NEVER);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, LESS);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, LEQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, GREATER);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, GEQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, EQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, NOTEQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(DepthWriteFunction, ALWAYS);
  SO_NODE_SET_SF_ENUM_TYPE(function, DepthWriteFunction);
}

void SoDepthBuffer::doAction(SoAction* action)
{
  SoDepthBufferValues v;
  v.test = test.getValue() != 0;
  v.write = write.getValue() != 0;
  v.function = static_cast<SbEnums::ComparisonFunction>(function.getValue());
  v.range = range.getValue();
  SoDepthBufferElement::set(action->getState(), this, v);
}

// Packed colours.

SO_NODE_SOURCE(SoPackedColor)
QLN_NODE_CLASS_FUNCTIONS(SoPackedColor, SoNode, "Node")
QLN_FORWARD_TO_DO_ACTION(SoPackedColor, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoPackedColor, callback, SoCallbackAction)

SoPackedColor::SoPackedColor()
{
  SO_NODE_CONSTRUCTOR(SoPackedColor);
  SO_NODE_ADD_FIELD(orderedRGBA, (0xccccccffu));
  SO_NODE_ADD_FIELD(override, (FALSE));
}

void SoPackedColor::doAction(SoAction* action)
{
  SoState* state = action->getState();
  if (orderedRGBA.isIgnored() || orderedRGBA.getNum() == 0 || SoColorOverrideElement::get(state))
    return;
  std::vector<SbVec4f> colors;
  for (int i = 0; i < orderedRGBA.getNum(); ++i)
    colors.push_back(SbColorRGBA().setPackedValue(orderedRGBA[i]));
  SoMaterialValues m = SoMaterialElement::get(state);
  m.diffuse = SbColor(colors[0][0], colors[0][1], colors[0][2]);
  m.transparency = 1.f - colors[0][3];
  SoMaterialElement::set(state, this, m);
  SoDiffuseColorElement::set(state, this, colors);
  if (override.getValue())
    SoColorOverrideElement::set(state, this, true);
}

// Lights.

SO_NODE_ABSTRACT_SOURCE(SoLight)
SO_NODE_SOURCE(SoDirectionalLight)
SO_NODE_SOURCE(SoPointLight)
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoLight, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoDirectionalLight, SoLight, "Light")
QLN_NODE_CLASS_FUNCTIONS(SoPointLight, SoLight, "Light")

SoLight::SoLight()
{
  SO_NODE_CONSTRUCTOR(SoLight);
  SO_NODE_ADD_FIELD(on, (TRUE));
  SO_NODE_ADD_FIELD(intensity, (1.f));
  SO_NODE_ADD_FIELD(color, (SbColor(1.f, 1.f, 1.f)));
}

void SoLight::GLRender(SoGLRenderAction* action)
{
  if (on.getValue())
    addToState(action->getState());
}

void SoLight::callback(SoCallbackAction* action)
{
  if (on.getValue())
    addToState(action->getState());
}

SoDirectionalLight::SoDirectionalLight()
{
  SO_NODE_CONSTRUCTOR(SoDirectionalLight);
  SO_NODE_ADD_FIELD(direction, (SbVec3f(0.f, 0.f, -1.f)));
}

void SoDirectionalLight::addToState(SoState* state)
{
  SoLightValue light;
  light.directional = true;
  const SbVec3f towards = -direction.getValue();
  light.position = SbVec4f(towards[0], towards[1], towards[2], 0.f);
  light.color = color.getValue();
  light.intensity = intensity.getValue();
  SoLightElement::add(state, this, light);
}

SoPointLight::SoPointLight()
{
  SO_NODE_CONSTRUCTOR(SoPointLight);
  SO_NODE_ADD_FIELD(location, (SbVec3f(0.f, 0.f, 1.f)));
}

void SoPointLight::addToState(SoState* state)
{
  SoLightValue light;
  light.directional = false;
  const SbVec3f& l = location.getValue();
  light.position = SbVec4f(l[0], l[1], l[2], 1.f);
  light.color = color.getValue();
  light.intensity = intensity.getValue();
  SoLightElement::add(state, this, light);
}

// Texture units by name.

const char* const SoGLTextureUnitManager::PAGETABLE_TEXTURE_UNIT_OFFSET = "QLN_PAGETABLE_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::ISOSURFACE_TEXTURE_UNIT_OFFSET = "QLN_ISOSURFACE_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::MATPAL_TEXTURE_UNIT_OFFSET = "QLN_MATPAL_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::JITTER_TEXTURE_UNIT_OFFSET = "QLN_JITTER_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::PREINT_TEXTURE_UNIT_OFFSET = "QLN_PREINT_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::BBOX_CLIPPING_TEXTURE_UNIT_OFFSET = "QLN_BBOX_CLIPPING_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::RECTILINEAR_MAPPING_TEXTURE_UNIT_OFFSET =
    "QLN_RECTILINEAR_MAPPING_TEXTURE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::VOLUMEMASKGROUP_TEST_UNIT_OFFSET = "QLN_VOLUMEMASKGROUP_TEST_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::VOLUMEMASKGROUP_STYLE_UNIT_OFFSET = "QLN_VOLUMEMASKGROUP_STYLE_UNIT_OFFSET";
const char* const SoGLTextureUnitManager::TRANSFER_FUNCTION = "QLN_TRANSFER_FUNCTION";
const char* const SoGLTextureUnitManager::DEPTH_PEELING_DEPTH_UNIT = "QLN_DEPTH_PEELING_DEPTH_UNIT";
const char* const SoGLTextureUnitManager::DEPTH_PEELING_COLOR_UNIT = "QLN_DEPTH_PEELING_COLOR_UNIT";
const char* const SoGLTextureUnitManager::DEPTH_COLOR_PEELING_DEPTH_TEXTURE = "QLN_DEPTH_COLOR_PEELING_DEPTH_TEXTURE";

SoGLTextureUnitManager::SoGLTextureUnitManager(int numUnits) : m_numUnits(numUnits > 0 ? numUnits : 1) {}

SoGLTextureUnitManager* SoGLTextureUnitManager::getInstance(SoGLRenderAction* action)
{
  return action != nullptr ? action->getTextureUnitManager() : nullptr;
}

bool SoGLTextureUnitManager::isTaken(int unit) const
{
  for (const auto& u : m_units)
    if (u.second.first == unit)
      return true;
  return false;
}

int SoGLTextureUnitManager::findUnit(const SbString& name) const
{
  const auto it = m_units.find(name.toStdString());
  return it == m_units.end() ? -1 : it->second.first;
}

int SoGLTextureUnitManager::getUnit(const SbString& name, AllocationMode mode)
{
  const int existing = findUnit(name);
  if (existing >= 0)
    return existing;
  const bool top = mode == FIRST_TOP_ALLOCATION;
  for (int i = 0; i < m_numUnits; ++i)
  {
    const int unit = top ? m_numUnits - 1 - i : i;
    if (!isTaken(unit))
    {
      m_units[name.toStdString()] = {unit, top};
      return unit;
    }
  }
  return -1;
}

int SoGLTextureUnitManager::getUnit(const SbString& name, int requestedUnit)
{
  const int existing = findUnit(name);
  if (existing >= 0)
    return existing;
  m_units[name.toStdString()] = {requestedUnit, false};
  return requestedUnit;
}

void SoGLTextureUnitManager::freeUnit(const SbString& name) { m_units.erase(name.toStdString()); }

void SoGLTextureUnitManager::freeUnits(const SbString& prefix)
{
  const std::string p = prefix.toStdString();
  for (auto it = m_units.begin(); it != m_units.end();)
    it = it->first.compare(0, p.size(), p) == 0 ? m_units.erase(it) : std::next(it);
}

int SoGLTextureUnitManager::getLowestTopUnit() const
{
  int lowest = m_numUnits;
  for (const auto& u : m_units)
    if (u.second.second)
      lowest = std::min(lowest, u.second.first);
  return lowest;
}

// Graphics capabilities.

namespace quillon
{
namespace renderer
{
const helper::SbGraphicsCapabilities& Configuration::getGraphicsCapabilities(SoState* state)
{
  (void)state;
  static std::mutex mutex;
  static std::map<uint64_t, helper::SbGraphicsCapabilities> known;
  static const helper::SbGraphicsCapabilities none;
  const uint64_t context = quillon::draw::currentContextId();
  if (context == 0)
    return none;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = known.find(context);
  if (it != known.end())
    return it->second;
  SoGLEWContext gl;
  helper::SbGraphicsCapabilities& caps = known[context];
  if (SoGLEW::glewContextInit(&gl) != GLEW_OK)
    return caps;
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return SbString(s ? reinterpret_cast<const char*>(s) : "");
  };
  const auto integer = [](GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return static_cast<int>(v);
  };
  caps.apiName = "OPENGL";
  caps.version = gl.majorVersion * 100 + gl.minorVersion * 10;
  caps.vendor = text(GL_VENDOR);
  caps.renderer = text(GL_RENDERER);
  caps.shaderImageLoadStore = SoGLEW::glewContextIsSupported(&gl, "GL_VERSION_4_2") ||
                              SoGLEW::glewContextIsSupported(&gl, "GL_ARB_shader_image_load_store");
  caps.shaderImageSize = SoGLEW::glewContextIsSupported(&gl, "GL_VERSION_4_3") ||
                         SoGLEW::glewContextIsSupported(&gl, "GL_ARB_shader_image_size");
  caps.textureCompressionS3tc = SoGLEW::glewContextIsSupported(&gl, "GL_EXT_texture_compression_s3tc");
  caps.textureCompressionRgtc = SoGLEW::glewContextIsSupported(&gl, "GL_ARB_texture_compression_rgtc");
  caps.gpuShaderFp64 = SoGLEW::glewContextIsSupported(&gl, "GL_ARB_gpu_shader_fp64");
  caps.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
  caps.max3DTextureSize = integer(GL_MAX_3D_TEXTURE_SIZE);
  caps.maxVertexAttribs = integer(GL_MAX_VERTEX_ATTRIBS);
  caps.maxUBOSize = integer(GL_MAX_UNIFORM_BLOCK_SIZE);
  caps.maxTextureUnits = integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
  caps.maxTextureCoords = integer(GL_MAX_TEXTURE_COORDS);
  caps.maxColorTargets = integer(GL_MAX_COLOR_ATTACHMENTS);
  caps.maxDrawBuffers = integer(GL_MAX_DRAW_BUFFERS);
  caps.maxHardwareLights = integer(GL_MAX_LIGHTS);
  caps.maxClipPlanes = integer(GL_MAX_CLIP_DISTANCES);
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  caps.maxViewportSize = SbVec2i32(viewport[0], viewport[1]);
  while (glGetError() != GL_NO_ERROR)
  {
  }
  return caps;
}
} // namespace renderer
} // namespace quillon

#include <Quillon/SoGLGlew.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoNode.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#define QLN_DRAW_ELEMENT_SOURCE(className, parentClass)                                                                \
  SO_ELEMENT_SOURCE(className)                                                                                         \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_ELEMENT_INIT_CLASS(className, parentClass);                                                                   \
  }                                                                                                                    \
  void className::exitClass() { SO_ELEMENT_EXIT_CLASS(className); }

QLN_DRAW_ELEMENT_SOURCE(SoDepthBufferElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoBlendElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoAlphaTestElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoColorMaskElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoPolygonOffsetElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoShapeHintsElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoCreaseAngleElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoLogicOperationElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoClipPlaneElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoLightElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoGLCacheContextElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTextureQualityElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTextureUnitElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTextureImageElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTextureEnabledElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTexGenElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoTextureCoordinateElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoDiffuseColorElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoBBoxTypeElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoShapeStyleElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoColorOverrideElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoNormalElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoShaderProgramElement, SoReplacedElement)
QLN_DRAW_ELEMENT_SOURCE(SoUniformShaderParameterElement, SoReplacedElement)

// Depth buffer.

void SoDepthBufferElement::set(SoState* state, SbBool test, SbBool write, SbEnums::ComparisonFunction function,
                               const SbVec2f& range)
{
  SoDepthBufferValues v;
  v.test = test != 0;
  v.write = write != 0;
  v.function = function;
  v.range = range;
  set(state, nullptr, v);
}

void SoDepthBufferElement::get(SoState* state, SbBool& test, SbBool& write, SbEnums::ComparisonFunction& function,
                               SbVec2f& range)
{
  const SoDepthBufferValues& v = get(state);
  test = v.test;
  write = v.write;
  function = v.function;
  range = v.range;
}

// Blending.

void SoBlendElement::init(SoState* state)
{
  SoReplacedElement::init(state);
  m_parameters = BlendElementParameters();
}

void SoBlendElement::push(SoState* state)
{
  SoReplacedElement::push(state);
  m_parameters = static_cast<const SoBlendElement*>(getNextInStack())->m_parameters;
}

void SoBlendElement::set(SoState* state, SoNode* node, const BlendElementParameters& parameters)
{
  if (auto* e = static_cast<SoBlendElement*>(getElement(state, classStackIndex, node)))
    e->m_parameters = parameters;
}

const SoBlendElement::BlendElementParameters& SoBlendElement::get(SoState* state)
{
  static const BlendElementParameters fallback;
  const auto* e = static_cast<const SoBlendElement*>(getConstElement(state, classStackIndex));
  return e ? e->m_parameters : fallback;
}

unsigned SoBlendElement::toGL(BlendFactor factor)
{
  static const GLenum table[] = {GL_ZERO,
                                 GL_ONE,
                                 GL_SRC_COLOR,
                                 GL_ONE_MINUS_SRC_COLOR,
                                 GL_DST_COLOR,
                                 GL_ONE_MINUS_DST_COLOR,
                                 GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_ALPHA,
                                 GL_DST_ALPHA,
                                 GL_ONE_MINUS_DST_ALPHA,
                                 GL_CONSTANT_COLOR,
                                 GL_ONE_MINUS_CONSTANT_COLOR,
                                 GL_CONSTANT_ALPHA,
                                 GL_ONE_MINUS_CONSTANT_ALPHA,
                                 GL_SRC_ALPHA_SATURATE};
  const auto i = static_cast<size_t>(factor);
  return i < sizeof(table) / sizeof(table[0]) ? table[i] : GL_ONE;
}

unsigned SoBlendElement::toGL(BlendEquation equation)
{
  static const GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
  const auto i = static_cast<size_t>(equation);
  return i < sizeof(table) / sizeof(table[0]) ? table[i] : GL_FUNC_ADD;
}

// Alpha test.

void SoAlphaTestElement::set(SoState* state, SbBool enable)
{
  SoAlphaTestValues v = get(state);
  v.enable = enable != 0;
  set(state, nullptr, v);
}

void SoAlphaTestElement::set(SoState* state, SbEnums::ComparisonFunction function, float reference)
{
  SoAlphaTestValues v = get(state);
  v.function = function;
  v.reference = reference;
  set(state, nullptr, v);
}

// Colour mask.

void SoColorMaskElement::init(SoState* state)
{
  SoReplacedElement::init(state);
  m_mask = ColorMaskParameters();
}

void SoColorMaskElement::push(SoState* state)
{
  SoReplacedElement::push(state);
  m_mask = static_cast<const SoColorMaskElement*>(getNextInStack())->m_mask;
}

void SoColorMaskElement::set(SoState* state, SoNode* node, const ColorMaskParameters& mask)
{
  if (auto* e = static_cast<SoColorMaskElement*>(getElement(state, classStackIndex, node)))
    e->m_mask = mask;
}

const SoColorMaskElement::ColorMaskParameters& SoColorMaskElement::get(SoState* state)
{
  static const ColorMaskParameters fallback;
  const auto* e = static_cast<const SoColorMaskElement*>(getConstElement(state, classStackIndex));
  return e ? e->m_mask : fallback;
}

// Polygon offset.

void SoPolygonOffsetElement::set(SoState* state, SoNode* node, float factor, float units, int styles, SbBool on)
{
  SoPolygonOffsetValues v;
  v.factor = factor;
  v.units = units;
  v.styles = styles;
  v.on = on != 0;
  set(state, node, v);
}

void SoPolygonOffsetElement::get(SoState* state, float& factor, float& units, int& styles, SbBool& on)
{
  const SoPolygonOffsetValues& v = get(state);
  factor = v.factor;
  units = v.units;
  styles = v.styles;
  on = v.on;
}

// Shape hints.

void SoShapeHintsElement::set(SoState* state, SoNode* node, int vertexOrdering, int shapeType, int faceType)
{
  set(state, node, SoShapeHintsValues{vertexOrdering, shapeType, faceType});
}

void SoShapeHintsElement::get(SoState* state, int& vertexOrdering, int& shapeType, int& faceType)
{
  const SoShapeHintsValues& v = get(state);
  vertexOrdering = v.vertexOrdering;
  shapeType = v.shapeType;
  faceType = v.faceType;
}

// Clip planes.

void SoClipPlaneElement::add(SoState* state, SoNode* node, const SbPlane& objectPlane)
{
  SoClipPlaneValues v = get(state);
  SbPlane world = objectPlane;
  world.transform(SoModelMatrixElement::get(state));
  v.planes.push_back({world, node ? node->getNodeId() : 0});
  set(state, node, v);
}

void SoClipPlaneElement::enable(SoState* state, SbBool flag)
{
  SoClipPlaneValues v = get(state);
  v.enabled = flag != 0;
  set(state, nullptr, v);
}

// Lights.

void SoLightElement::add(SoState* state, SoNode* node, const SoLightValue& light)
{
  std::vector<SoLightValue> lights = get(state);
  SoLightValue world = light;
  const SbMatrix& model = SoModelMatrixElement::get(state);
  if (light.directional)
  {
    SbVec3f direction(light.position[0], light.position[1], light.position[2]);
    model.multDirMatrix(direction, direction);
    direction.normalize();
    world.position = SbVec4f(direction[0], direction[1], direction[2], 0.f);
  }
  else
  {
    SbVec3f location(light.position[0], light.position[1], light.position[2]);
    model.multVecMatrix(location, location);
    world.position = SbVec4f(location[0], location[1], location[2], 1.f);
  }
  lights.push_back(world);
  set(state, node, lights);
}

// Cache context and extensions.

namespace
{
std::mutex& extensionMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& extensionNames()
{
  static auto* names = new std::vector<std::string>;
  return *names;
}
} // namespace

int SoGLCacheContextElement::getExtID(const char* name)
{
  std::lock_guard<std::mutex> lock(extensionMutex());
  auto& names = extensionNames();
  const auto it = std::find(names.begin(), names.end(), name ? name : "");
  if (it != names.end())
    return static_cast<int>(it - names.begin());
  names.emplace_back(name ? name : "");
  return static_cast<int>(names.size()) - 1;
}

SbBool SoGLCacheContextElement::extSupported(SoState* state, int extensionId)
{
  (void)state;
  std::string name;
  {
    std::lock_guard<std::mutex> lock(extensionMutex());
    const auto& names = extensionNames();
    if (extensionId < 0 || extensionId >= static_cast<int>(names.size()))
      return FALSE;
    name = names[static_cast<size_t>(extensionId)];
  }
  SoGLEWContext context;
  if (SoGLEW::glewContextInit(&context) != GLEW_OK)
    return FALSE;
  return SoGLEW::glewContextIsSupported(&context, name.c_str()) ? TRUE : FALSE;
}

// Texture units.

void SoTextureUnitElement::activateTextureUnit(SoState* state, int unit)
{
  set(state, nullptr, unit);
  if (eglGetCurrentContext() != EGL_NO_CONTEXT && glActiveTexture != nullptr)
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

int SoTextureUnitElement::getMaxTextureUnit(SoState* state)
{
  (void)state;
  GLint units = 16;
  if (eglGetCurrentContext() != EGL_NO_CONTEXT)
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  return units;
}

void SoTextureImageElement::set(SoState* state, SoNode* node, int unit, const SoTextureBinding& binding)
{
  if (unit < 0)
    return;
  std::vector<SoTextureBinding> bindings = get(state);
  if (bindings.size() <= static_cast<size_t>(unit))
    bindings.resize(static_cast<size_t>(unit) + 1);
  bindings[static_cast<size_t>(unit)] = binding;
  set(state, node, bindings);
}

SoTextureBinding SoTextureImageElement::get(SoState* state, int unit)
{
  const std::vector<SoTextureBinding>& bindings = get(state);
  return unit >= 0 && static_cast<size_t>(unit) < bindings.size() ? bindings[static_cast<size_t>(unit)]
                                                                   : SoTextureBinding();
}

void SoTextureEnabledElement::disableForShapeCache(SoState* state, int unit, SbBool disable)
{
  SoTextureEnabledValues v = get(state);
  if (disable)
    v.disabledForShapeCache.insert(unit);
  else
    v.disabledForShapeCache.erase(unit);
  set(state, nullptr, v);
}

SbBool SoTextureEnabledElement::isDisabledForShapeCache(SoState* state, int unit)
{
  return get(state).disabledForShapeCache.count(unit) != 0;
}

void SoTexGenElement::set(SoState* state, SoNode* node, const SoTexGenParameters& parameters, int unit)
{
  if (unit < 0)
    return;
  std::vector<SoTexGenParameters> all = get(state);
  if (all.size() <= static_cast<size_t>(unit))
    all.resize(static_cast<size_t>(unit) + 1);
  all[static_cast<size_t>(unit)] = parameters;
  set(state, node, all);
}

SoTexGenParameters SoTexGenElement::get(SoState* state, int unit)
{
  const std::vector<SoTexGenParameters>& all = get(state);
  return unit >= 0 && static_cast<size_t>(unit) < all.size() ? all[static_cast<size_t>(unit)] : SoTexGenParameters();
}

void SoShapeStyleElement::setLightModel(SoState* state, int model)
{
  SoLightModelElement::set(state, nullptr, model);
}

// Shader parameters traversed in the scene.

void SoUniformShaderParameterElement::add(SoState* state, SoUniformShaderParameter* parameter)
{
  std::vector<SoUniformShaderParameter*> all = get(state);
  all.push_back(parameter);
  set(state, nullptr, all);
}

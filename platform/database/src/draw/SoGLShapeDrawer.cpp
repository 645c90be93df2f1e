#include "SoGLShapeDrawer.h"

#include "SoCoreShaderLibrary.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/elements/SoTransparencyTypeElement.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/misc/SoState.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/SoBufferObject.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace quillon
{
namespace draw
{
namespace
{
using namespace quillon::shader;

const int kMaxLights = 8;
// Vertex-attribute parameters of the program of the shape being drawn.
thread_local std::vector<SoVertexShaderParameterBufferObject*> s_vertexAttributes;
const int kMaxClipPlanes = 8;

GLenum glComparison(SbEnums::ComparisonFunction f)
{
  static const GLenum table[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
  const auto i = static_cast<size_t>(f);
  return i < 8 ? table[i] : GL_ALWAYS;
}

DrawVertex toDrawVertex(const SoPrimitiveVertex* v)
{
  return {v->getPoint(), v->getNormal(), v->getTextureCoords(), v->getVertexIndex(), v->getMaterialIndex()};
}

// The drawing state read from the elements once per shape.
struct ShapeState
{
  SbMatrix model, view, projection, modelView, modelViewProjection;
  SoMaterialValues material;
  bool lighting = true;
  int drawStyle = 0;
  std::vector<SoLightValue> lights;
  std::vector<SbVec4f> viewClipPlanes; // equations in view space
  SoAlphaTestValues alpha;
  SoShapeHintsValues hints;
  bool translucentColors = false;

  explicit ShapeState(SoState* state)
  {
    model = SoModelMatrixElement::get(state);
    view = SoViewingMatrixElement::get(state);
    projection = SoProjectionMatrixElement::get(state);
    modelView = model * view;
    modelViewProjection = modelView * projection;
    material = SoMaterialElement::get(state);
    lighting = SoLightModelElement::get(state) != 0;
    drawStyle = SoDrawStyleElement::get(state);
    lights = SoLightElement::get(state);
    if (lights.size() > static_cast<size_t>(kMaxLights))
      lights.resize(kMaxLights);
    const SoClipPlaneValues& planes = SoClipPlaneElement::get(state);
    if (planes.enabled)
      for (const SoClipPlaneValue& p : planes.planes)
      {
        if (viewClipPlanes.size() >= static_cast<size_t>(kMaxClipPlanes))
          break;
        SbPlane plane = p.plane;
        plane.transform(view);
        const SbVec3f& n = plane.getNormal();
        viewClipPlanes.emplace_back(n[0], n[1], n[2], -plane.getDistanceFromOrigin());
      }
    alpha = SoAlphaTestElement::get(state);
    hints = SoShapeHintsElement::get(state);
  }

  SbVec4f diffuse() const
  {
    const SbColor& d = material.diffuse;
    return SbVec4f(d[0], d[1], d[2], 1.f - material.transparency);
  }
  // Light position in view space.
  SbVec4f viewLightPosition(const SoLightValue& light) const
  {
    SbVec3f p(light.position[0], light.position[1], light.position[2]);
    if (light.position[3] == 0.f)
    {
      view.multDirMatrix(p, p);
      p.normalize();
      return SbVec4f(p[0], p[1], p[2], 0.f);
    }
    view.multVecMatrix(p, p);
    return SbVec4f(p[0], p[1], p[2], 1.f);
  }
  bool twoSided() const
  {
    return hints.vertexOrdering != SoShapeHintsElement::UNKNOWN_ORDERING &&
           hints.shapeType != SoShapeHintsElement::SOLID;
  }
};

void applyRasterState(SoState* state, const ShapeState& s)
{
  const SoDepthBufferValues& depth = SoDepthBufferElement::get(state);
  if (depth.test)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(depth.write ? GL_TRUE : GL_FALSE);
  glDepthFunc(glComparison(depth.function));
  glDepthRange(depth.range[0], depth.range[1]);

  SoBlendElement::BlendElementParameters blend = SoBlendElement::get(state);
  SoShaderProgram* program = SoShaderProgramElement::get(state);
  // NO_TRANSPARENCY draws transparent objects opaque.
  const bool transparent = (s.material.transparency > 0.f || s.material.hasTransparency || s.translucentColors ||
                            (program != nullptr && program->generateTransparency.getValue())) &&
                           SoTransparencyTypeElement::get(state) != SoGLRenderAction::NO_TRANSPARENCY;
  if (!blend.enable && transparent)
  {
    blend = SoBlendElement::BlendElementParameters();
    blend.enable = true;
  }
  if (blend.enable)
  {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(SoBlendElement::toGL(blend.sFactorRGB), SoBlendElement::toGL(blend.dFactorRGB),
                        SoBlendElement::toGL(blend.sFactorAlpha), SoBlendElement::toGL(blend.dFactorAlpha));
    glBlendEquation(SoBlendElement::toGL(blend.equation));
    glBlendColor(blend.constantColor[0], blend.constantColor[1], blend.constantColor[2], blend.constantColor[3]);
  }
  else
    glDisable(GL_BLEND);

  const SoColorMaskElement::ColorMaskParameters& mask = SoColorMaskElement::get(state);
  glColorMask(mask.red, mask.green, mask.blue, mask.alpha);

  const SoPolygonOffsetValues& offset = SoPolygonOffsetElement::get(state);
  const GLenum offsetModes[] = {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};
  for (int i = 0; i < 3; ++i)
    if (offset.on && (offset.styles & (1 << i)) != 0)
      glEnable(offsetModes[i]);
    else
      glDisable(offsetModes[i]);
  glPolygonOffset(offset.factor, offset.units);

  const SoLogicOperationValues& logic = SoLogicOperationElement::get(state);
  if (logic.enable)
  {
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(logic.operation);
  }
  else
    glDisable(GL_COLOR_LOGIC_OP);

  // Solid shapes of known ordering hide their back faces.
  glFrontFace(s.hints.vertexOrdering == SoShapeHintsElement::CLOCKWISE ? GL_CW : GL_CCW);
  if (s.hints.vertexOrdering != SoShapeHintsElement::UNKNOWN_ORDERING &&
      s.hints.shapeType == SoShapeHintsElement::SOLID)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);

  const GLenum polygonModes[] = {GL_FILL, GL_LINE, GL_POINT};
  glPolygonMode(GL_FRONT_AND_BACK, polygonModes[std::min(2, std::max(0, s.drawStyle))]);

  for (int i = 0; i < kMaxClipPlanes; ++i)
    if (i < static_cast<int>(s.viewClipPlanes.size()))
      glEnable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i));
    else
      glDisable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i));
}

// Texture-coordinate generation from object planes, per unit (compatibility state, also
// visible to programs as gl_ObjectPlane*).
void applyTexGen(SoState* state)
{
  const std::vector<SoTexGenParameters>& all = SoTexGenElement::get(state);
  const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  // Units the state leaves without generation are switched off: an earlier shape may have used them.
  for (size_t unit = 0; unit < 8; ++unit)
  {
    const SoTexGenParameters p = unit < all.size() ? all[unit] : SoTexGenParameters();
    const bool enabled[4] = {p.enableS, p.enableT, p.enableR, p.enableQ};
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    for (int c = 0; c < 4; ++c)
    {
      if (!enabled[c])
      {
        glDisable(enables[c]);
        continue;
      }
      const bool eye = p.function == SoTexGenParameters::TEXGEN_EYE_LINEAR;
      glTexGeni(coords[c], GL_TEXTURE_GEN_MODE, eye ? GL_EYE_LINEAR : GL_OBJECT_LINEAR);
      glTexGenfv(coords[c], eye ? GL_EYE_PLANE : GL_OBJECT_PLANE, p.coefficients[c]);
      glEnable(enables[c]);
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// Binds the state's textures on their units; the fixed-function pipeline textures with unit 0.
void bindTextures(SoState* state, bool fixedFunction)
{
  const std::vector<SoTextureBinding>& bindings = SoTextureImageElement::get(state);
  for (size_t unit = 0; unit < bindings.size(); ++unit)
  {
    if (bindings[unit].name == 0)
      continue;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(bindings[unit].target, bindings[unit].name);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  if (fixedFunction && !bindings.empty() && bindings[0].name != 0 &&
      (bindings[0].target == GL_TEXTURE_2D || bindings[0].target == GL_TEXTURE_3D))
  {
    glEnable(bindings[0].target);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
}

void setFixedFunctionState(const ShapeState& s)
{
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&s.projection[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&s.view[0][0]);
  for (int i = 0; i < kMaxClipPlanes && i < static_cast<int>(s.viewClipPlanes.size()); ++i)
  {
    // Given in view space: the modelview is the identity while the planes are set.
    glLoadIdentity();
    const GLdouble equation[4] = {s.viewClipPlanes[i][0], s.viewClipPlanes[i][1], s.viewClipPlanes[i][2],
                                  s.viewClipPlanes[i][3]};
    glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + i), equation);
  }
  glLoadIdentity();
  for (int i = 0; i < kMaxLights; ++i)
  {
    const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
    if (i >= static_cast<int>(s.lights.size()))
    {
      glDisable(light);
      continue;
    }
    const SoLightValue& l = s.lights[static_cast<size_t>(i)];
    const SbVec4f position = s.viewLightPosition(l);
    const GLfloat color[4] = {l.color[0] * l.intensity, l.color[1] * l.intensity, l.color[2] * l.intensity, 1.f};
    const GLfloat black[4] = {0.f, 0.f, 0.f, 1.f};
    glLightfv(light, GL_POSITION, position.getValue());
    glLightfv(light, GL_DIFFUSE, color);
    glLightfv(light, GL_SPECULAR, color);
    glLightfv(light, GL_AMBIENT, black);
    glEnable(light);
  }
  glLoadMatrixf(&s.modelView[0][0]);
  const GLfloat globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, s.twoSided() ? GL_TRUE : GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  const SbVec4f diffuse = s.diffuse();
  const auto rgba = [&](const SbColor& c) { return SbVec4f(c[0], c[1], c[2], diffuse[3]); };
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, rgba(s.material.ambient).getValue());
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.getValue());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rgba(s.material.specular).getValue());
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, rgba(s.material.emissive).getValue());
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.f, std::max(0.f, s.material.shininess * 128.f)));
  glDisable(GL_COLOR_MATERIAL);
  if (s.lighting)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glColor4fv(diffuse.getValue());
  if (s.alpha.enable)
  {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(glComparison(s.alpha.function), s.alpha.reference);
  }
  else
    glDisable(GL_ALPHA_TEST);
}

// Sets a uniform of the bound program when it has it.
struct Uniforms
{
  GLuint program;
  GLint at(const char* name) const { return glGetUniformLocation(program, name); }
  void matrix(const char* name, const SbMatrix& m) const
  {
    const GLint l = at(name);
    if (l >= 0)
      glUniformMatrix4fv(l, 1, GL_FALSE, &m[0][0]);
  }
  void vec4s(const char* name, const std::vector<SbVec4f>& values) const
  {
    const GLint l = at(name);
    if (l >= 0 && !values.empty())
      glUniform4fv(l, static_cast<GLsizei>(values.size()), values[0].getValue());
  }
  void vec4(const char* name, const SbVec4f& v) const
  {
    const GLint l = at(name);
    if (l >= 0)
      glUniform4fv(l, 1, v.getValue());
  }
  void integer(const char* name, int v) const
  {
    const GLint l = at(name);
    if (l >= 0)
      glUniform1i(l, v);
  }
  void real(const char* name, float v) const
  {
    const GLint l = at(name);
    if (l >= 0)
      glUniform1f(l, v);
  }
};

void setProgramState(SoState* state, const ShapeState& s, GLuint program)
{
  glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
  const Uniforms u{program};
  u.matrix("qln_ModelMatrix", s.model);
  u.matrix("qln_ViewMatrix", s.view);
  u.matrix("qln_ProjectionMatrix", s.projection);
  u.matrix("qln_ModelViewMatrix", s.modelView);
  u.matrix("qln_ModelViewMatrixInverse", s.modelView.inverse());
  u.matrix("qln_ModelViewProjectionMatrix", s.modelViewProjection);
  const GLint normalMatrix = u.at("qln_NormalMatrix");
  if (normalMatrix >= 0)
  {
    const SbMatrix inverse = s.modelView.inverse();
    GLfloat n[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        n[r * 3 + c] = inverse[r][c];
    glUniformMatrix3fv(normalMatrix, 1, GL_TRUE, n);
  }
  const SoDepthBufferValues& depth = SoDepthBufferElement::get(state);
  const GLint depthRange = u.at("qln_DepthRange");
  if (depthRange >= 0)
    glUniform2f(depthRange, depth.range[0], depth.range[1]);
  const SbVec2i32 viewport = SoViewportRegionElement::get(state).getViewportSizePixels_i32();
  const GLint viewportSize = u.at("qln_ViewportSize");
  if (viewportSize >= 0)
    glUniform2f(viewportSize, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]));

  std::vector<SbVec4f> positions, ambient, diffuse;
  for (const SoLightValue& l : s.lights)
  {
    positions.push_back(s.viewLightPosition(l));
    diffuse.emplace_back(l.color[0] * l.intensity, l.color[1] * l.intensity, l.color[2] * l.intensity, 1.f);
    ambient.emplace_back(0.f, 0.f, 0.f, 1.f);
  }
  u.integer("qln_LightingEnabled", s.lighting ? 1 : 0);
  u.integer("qln_NumLights", static_cast<int>(s.lights.size()));
  u.vec4s("qln_LightPosition", positions);
  u.vec4s("qln_LightAmbient", ambient);
  u.vec4s("qln_LightDiffuse", diffuse);
  u.vec4s("qln_LightSpecular", diffuse);
  u.vec4("qln_GlobalAmbient", SbVec4f(0.2f, 0.2f, 0.2f, 1.f));
  const float alpha = s.diffuse()[3];
  const auto rgba = [&](const SbColor& c) { return SbVec4f(c[0], c[1], c[2], alpha); };
  u.vec4("qln_MaterialAmbient", rgba(s.material.ambient));
  u.vec4("qln_MaterialDiffuse", s.diffuse());
  u.vec4("qln_MaterialSpecular", rgba(s.material.specular));
  u.vec4("qln_MaterialEmission", rgba(s.material.emissive));
  u.real("qln_MaterialShininess", std::min(128.f, std::max(0.f, s.material.shininess * 128.f)));
  u.integer("qln_TwoSidedLighting", s.twoSided() ? 1 : 0);
  u.integer("qln_NumClipPlanes", static_cast<int>(s.viewClipPlanes.size()));
  u.vec4s("qln_ClipPlane", s.viewClipPlanes);
  u.integer("qln_AlphaFunction", s.alpha.enable ? static_cast<int>(s.alpha.function) : SbEnums::COMP_FUNC_ALWAYS);
  u.real("qln_AlphaReference", s.alpha.reference);
  u.integer("QlnCCW", s.hints.vertexOrdering == SoShapeHintsElement::CLOCKWISE ? 0 : 1);
  const float det = s.model.det3();
  u.integer("QlnModelMatrixRightHanded", det > 0.f ? 1 : 0);

  // Parameters traversed in the scene come last: they override the core's values.
  for (SoUniformShaderParameter* parameter : SoUniformShaderParameterElement::get(state))
    parameter->apply(state, program);
}

// Per-vertex buffers of the program's vertex-attribute parameters, expanded to the drawn
// vertices by their vertex index (zeros for vertices without one). Returns the locations enabled.
std::vector<GLuint> bindVertexAttributes(GLuint program, const std::vector<DrawVertex>& vertices,
                                         std::vector<std::vector<unsigned char>>& storage)
{
  std::vector<GLuint> enabled;
  if (program == 0)
    return enabled;
  for (SoVertexShaderParameterBufferObject* attribute : s_vertexAttributes)
  {
    const GLint location = glGetAttribLocation(program, attribute->name.getValue().getString());
    SoBufferObject* buffer = attribute->value.getValue();
    const int components = std::min(4, std::max(1, attribute->components.getValue()));
    const SbDataType type(static_cast<SbDataType::DataType>(attribute->type.getValue()));
    if (location < 0 || buffer == nullptr)
      continue;
    const size_t stride = static_cast<size_t>(components) * type.getSize();
    const size_t available = buffer->getSize() / stride;
    const auto* source = static_cast<const unsigned char*>(buffer->map(SoBufferObject::READ_ONLY));
    if (source == nullptr)
      continue;
    storage.emplace_back(vertices.size() * stride, 0);
    std::vector<unsigned char>& expanded = storage.back();
    for (size_t v = 0; v < vertices.size(); ++v)
    {
      const int index = vertices[v].vertexIndex;
      if (index >= 0 && static_cast<size_t>(index) < available)
        std::memcpy(&expanded[v * stride], source + static_cast<size_t>(index) * stride, stride);
    }
    buffer->unmap();
    glVertexAttribPointer(static_cast<GLuint>(location), components, SoTexture::glTypeOf(type), GL_FALSE,
                          static_cast<GLsizei>(stride), expanded.data());
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    enabled.push_back(static_cast<GLuint>(location));
  }
  return enabled;
}

void drawArrays(GLenum mode, const std::vector<DrawVertex>& vertices, bool program, const std::vector<SbVec4f>& colors)
{
  if (vertices.empty())
    return;
  const GLsizei stride = sizeof(DrawVertex);
  const auto* base = reinterpret_cast<const char*>(vertices.data());
  // Colours per drawn vertex, from their material index.
  std::vector<SbVec4f> vertexColors;
  if (!colors.empty())
  {
    vertexColors.reserve(vertices.size());
    for (const DrawVertex& v : vertices)
      vertexColors.push_back(colors[static_cast<size_t>(std::min<int>(std::max(0, v.materialIndex),
                                                                      static_cast<int>(colors.size()) - 1))]);
    if (program)
    {
      glVertexAttribPointer(ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, vertexColors.data());
      glEnableVertexAttribArray(ATTRIB_COLOR);
    }
    else
    {
      glColorPointer(4, GL_FLOAT, 0, vertexColors.data());
      glEnableClientState(GL_COLOR_ARRAY);
      glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
    }
  }
  std::vector<std::vector<unsigned char>> attributeStorage;
  std::vector<GLuint> attributes;
  if (program)
  {
    glVertexAttribPointer(ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawVertex, point));
    glVertexAttribPointer(ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawVertex, normal));
    glVertexAttribPointer(ATTRIB_TEXCOORD0, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawVertex, texCoord));
    glEnableVertexAttribArray(ATTRIB_VERTEX);
    glEnableVertexAttribArray(ATTRIB_NORMAL);
    glEnableVertexAttribArray(ATTRIB_TEXCOORD0);
    // The program's own attributes come last: the linker may have given one of them the
    // location of a core attribute the program does not use.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    attributes = bindVertexAttributes(static_cast<GLuint>(current), vertices, attributeStorage);
  }
  else
  {
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(DrawVertex, point));
    glNormalPointer(GL_FLOAT, stride, base + offsetof(DrawVertex, normal));
    glTexCoordPointer(4, GL_FLOAT, stride, base + offsetof(DrawVertex, texCoord));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
  if (!colors.empty())
  {
    if (program)
      glDisableVertexAttribArray(ATTRIB_COLOR);
    else
    {
      glDisableClientState(GL_COLOR_ARRAY);
      glDisable(GL_COLOR_MATERIAL);
    }
  }
  if (program)
  {
    for (GLuint location : attributes)
      glDisableVertexAttribArray(location);
    glDisableVertexAttribArray(ATTRIB_VERTEX);
    glDisableVertexAttribArray(ATTRIB_NORMAL);
    glDisableVertexAttribArray(ATTRIB_TEXCOORD0);
  }
  else
  {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
}

std::mutex& contextsMutex()
{
  static std::mutex mutex;
  return mutex;
}
} // namespace

bool isTransparent(SoState* state, const std::vector<SbVec4f>& colors)
{
  const SoMaterialValues& material = SoMaterialElement::get(state);
  if (material.transparency > 0.f || material.hasTransparency || SoBlendElement::get(state).enable)
    return true;
  SoShaderProgram* program = SoShaderProgramElement::get(state);
  if (program != nullptr && program->generateTransparency.getValue())
    return true;
  for (const SbVec4f& c : colors)
    if (c[3] < 1.f)
      return true;
  return false;
}

bool beginFrame(const SbViewportRegion& viewport)
{
  const EGLContext context = eglGetCurrentContext();
  if (context == EGL_NO_CONTEXT)
    return false;
  {
    std::lock_guard<std::mutex> lock(contextsMutex());
    static std::set<EGLContext> loaded;
    if (loaded.count(context) == 0)
    {
      SoGLEWContext tables;
      if (SoGLEW::glewContextInit(&tables) != GLEW_OK)
        return false;
      loaded.insert(context);
    }
  }
  const SbVec2i32 origin = viewport.getViewportOriginPixels_i32();
  const SbVec2i32 size = viewport.getViewportSizePixels_i32();
  glViewport(origin[0], origin[1], size[0], size[1]);
  glUseProgram(0);
  return true;
}

void endFrame()
{
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

void setCoreUniforms(SoState* state, unsigned program)
{
  if (program != 0)
    setProgramState(state, ShapeState(state), program);
}

int numTextureUnits()
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return 16;
  GLint units = 16;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  return std::min(32, std::max(1, static_cast<int>(units)));
}

void PrimitiveBatch::addTriangle(const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3,
                                 bool flat)
{
  m_triangles.push_back(toDrawVertex(v1));
  m_triangles.push_back(toDrawVertex(v2));
  m_triangles.push_back(toDrawVertex(v3));
  m_flat.push_back(flat);
}

void PrimitiveBatch::smoothNormals(float creaseAngle)
{
  if (creaseAngle <= 0.f)
    return;
  const float cosLimit = std::cos(std::min(creaseAngle, static_cast<float>(M_PI)));
  using Key = std::array<float, 3>;
  std::map<Key, std::vector<size_t>> around; // flat triangles at each position
  const size_t numTriangles = m_flat.size();
  std::vector<SbVec3f> faceNormals(numTriangles);
  for (size_t t = 0; t < numTriangles; ++t)
  {
    if (!m_flat[t])
      continue;
    faceNormals[t] = m_triangles[3 * t].normal;
    for (size_t k = 0; k < 3; ++k)
    {
      const SbVec3f& p = m_triangles[3 * t + k].point;
      around[Key{p[0], p[1], p[2]}].push_back(t);
    }
  }
  for (size_t t = 0; t < numTriangles; ++t)
  {
    if (!m_flat[t])
      continue;
    for (size_t k = 0; k < 3; ++k)
    {
      const SbVec3f& p = m_triangles[3 * t + k].point;
      SbVec3f sum(0.f, 0.f, 0.f);
      std::set<Key> seen; // a face normal counts once per position
      for (size_t u : around[Key{p[0], p[1], p[2]}])
      {
        const SbVec3f& n = faceNormals[u];
        if (n.dot(faceNormals[t]) >= cosLimit - 1e-6f && seen.insert(Key{n[0], n[1], n[2]}).second)
          sum += n;
      }
      if (sum.length() > 0.f)
      {
        sum.normalize();
        m_triangles[3 * t + k].normal = sum;
      }
    }
  }
}

void PrimitiveBatch::addLine(const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2)
{
  m_lines.push_back(toDrawVertex(v1));
  m_lines.push_back(toDrawVertex(v2));
}

void PrimitiveBatch::addPoint(const SoPrimitiveVertex* v) { m_points.push_back(toDrawVertex(v)); }

void PrimitiveBatch::draw(SoState* state) const
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return;
  ShapeState s(state);
  for (const SbVec4f& c : m_colors)
    s.translucentColors |= c[3] < 1.f;
  applyRasterState(state, s);
  SoShaderProgram* programNode = SoShaderProgramElement::get(state);
  const GLuint program = programNode != nullptr ? programNode->bind(state) : 0;
  if (programNode != nullptr && program == 0)
    return; // the program failed to build: its error is posted
  bindTextures(state, program == 0);
  applyTexGen(state);
  s_vertexAttributes.clear();
  if (program != 0)
  {
    for (SoShaderObject* object : programNode->getActiveShaderObjects())
      for (int i = 0; i < object->parameter.getNum(); ++i)
      {
        SoNode* node = object->parameter[i];
        if (node != nullptr && node->isOfType(SoVertexShaderParameterBufferObject::getClassTypeId()))
          s_vertexAttributes.push_back(static_cast<SoVertexShaderParameterBufferObject*>(node));
      }
    setProgramState(state, s, program);
    if (programNode->vertexProgramTwoSide.getValue())
      glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
    else
      glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
    glVertexAttrib4fv(ATTRIB_COLOR, s.diffuse().getValue());
    glVertexAttrib4f(ATTRIB_TEXCOORD1, 0.f, 0.f, 0.f, 1.f);
  }
  else
  {
    glUseProgram(0);
    setFixedFunctionState(s);
  }
  bool tessellated = false;
  if (program != 0)
    for (SoShaderObject* object : programNode->getActiveShaderObjects())
      tessellated |= object->getShaderType() == SoShaderObject::TESSELLATION_EVALUATION;
  if (tessellated)
    glPatchParameteri(GL_PATCH_VERTICES, 3);
  drawArrays(tessellated ? GL_PATCHES : GL_TRIANGLES, m_triangles, program != 0, m_colors);
  // Lines and points are not lit when they carry no normals of their own.
  if (program == 0)
    glDisable(GL_LIGHTING);
  drawArrays(GL_LINES, m_lines, program != 0, m_colors);
  drawArrays(GL_POINTS, m_points, program != 0, m_colors);
}
} // namespace draw
} // namespace quillon

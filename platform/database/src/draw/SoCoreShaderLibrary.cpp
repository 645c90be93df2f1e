#include "SoCoreShaderLibrary.h"

#include <Quillon/SoInput.h>

#include <mutex>
#include <sstream>

namespace quillon
{
namespace shader
{
namespace
{
const int kMaxIncludeDepth = 32;

// Headers: declarations only, so that several objects of one stage may include them.
const char* const kDefines = R"(#ifndef QLN_DEFINES_H
#define QLN_DEFINES_H
#define QLN_COMP_FUNC_NEVER 0
#define QLN_COMP_FUNC_LESS 1
#define QLN_COMP_FUNC_LESS_EQUAL 2
#define QLN_COMP_FUNC_GREATER 3
#define QLN_COMP_FUNC_GREATER_EQUAL 4
#define QLN_COMP_FUNC_EQUAL 5
#define QLN_COMP_FUNC_NOT_EQUAL 6
#define QLN_COMP_FUNC_ALWAYS 7
#define QLN_MAX_LIGHTS 8
#define QLN_MAX_CLIP_PLANES 8
#endif
)";

const char* const kShaderState = R"(#ifndef QLN_SHADER_STATE_H
#define QLN_SHADER_STATE_H
//!qln_include <ShaderAPI/include/defines.h>
mat4 QlnModelMatrix();
mat4 QlnViewMatrix();
mat4 QlnProjectionMatrix();
mat4 QlnModelViewMatrix();
mat4 QlnModelViewMatrixInverse();
mat4 QlnModelViewProjectionMatrix();
mat3 QlnNormalMatrix();
vec2 QlnDepthRange();
vec2 QlnViewportSize();
int QlnNumLights();
vec4 QlnLightPosition(int light);
vec4 QlnLightDiffuse(int light);
vec4 QlnGlobalAmbient();
vec4 QlnMaterialDiffuse();
int QlnNumClipPlanes();
vec4 QlnClipPlane(int plane);
int QlnAlphaTestFunction();
float QlnAlphaTestReference();
bool QlnIsTwoSidedLighting();
vec3 QlnComputeFrontLighting(vec3 viewPosition, vec3 normal, vec3 diffuse, vec3 unlitColor);
vec3 QlnComputeBackLighting(vec3 viewPosition, vec3 normal, vec3 diffuse, vec3 unlitColor);
#endif
)";

const char* const kShaderVariables = R"(#ifndef QLN_SHADER_VARIABLES_H
#define QLN_SHADER_VARIABLES_H
#ifdef QLN_VERTEX_SHADER
void QlnSetFrontColor(vec4 color);
void QlnSetBackColor(vec4 color);
void QlnSetTexCoord(int unit, vec4 coord);
void QlnSetViewPosition(vec3 position);
void QlnSetViewNormal(vec3 normal);
#endif
#ifdef QLN_FRAGMENT_SHADER
vec4 QlnFragmentColor();
vec4 QlnFragmentTexCoord(int unit);
vec3 QlnFragmentViewPosition();
vec3 QlnFragmentNormal();
#endif
#endif
)";

const char* const kShapeAttribute = R"(#ifndef QLN_SHAPE_ATTRIBUTE_H
#define QLN_SHAPE_ATTRIBUTE_H
#ifdef QLN_VERTEX_SHADER
vec4 QlnVertexPosition();
vec3 QlnVertexNormal();
vec4 QlnVertexColor();
vec4 QlnVertexTexCoord(int unit);
void QlnInitVertexData();
void QlnClipVertex(vec4 viewPosition);
void QlnSetupShadowVertex(vec4 vertex);
#endif
#endif
)";

const char* const kShaderHelper = R"(#ifndef QLN_SHADER_HELPER_H
#define QLN_SHADER_HELPER_H
//!qln_include <Quillon/qlnShaderState.h>
bool QlnAlphaTestShouldDiscard(float alpha);
#endif
)";

const char* const kDepthPeelingHeader = R"(#ifndef QLN_DEPTH_PEELING_FRAG_H
#define QLN_DEPTH_PEELING_FRAG_H
bool QlnDepthPeel(vec3 fragCoord);
void QlnDepthPeelingOutputColor(vec4 color);
#endif
)";

const char* const kShadowLibraryHeader = R"(#ifndef QLN_SHADOW_LIBRARY_FRAG_H
#define QLN_SHADOW_LIBRARY_FRAG_H
float QlnComputeShadow();
float QlnComputeShadow(vec3 worldPosition);
float QlnComputeShadow(vec4 worldPosition);
float QlnDefaultShadowFactor(int light, vec3 position);
float QlnShadowFactor(int light, vec3 position);
#endif
)";

const char* const kShadowGenerateHeader = R"(#ifndef QLN_SHADOW_GENERATE_SHADOW_MAP_FRAG_H
#define QLN_SHADOW_GENERATE_SHADOW_MAP_FRAG_H
void QlnGenerateShadowMap(vec3 worldPosition);
void QlnGenerateShadowMap(vec4 worldPosition);
#endif
)";

const char* const kApiShaderState = R"(#ifndef QLN_API_SHADER_STATE_H
#define QLN_API_SHADER_STATE_H
//!qln_include <Quillon/qlnShaderState.h>
//!qln_include <Quillon/qlnShaderVariables.h>
#endif
)";

const char* const kApiFragmentHelper = R"(#ifndef QLN_API_FRAGMENT_HELPER_H
#define QLN_API_FRAGMENT_HELPER_H
//!qln_include <Quillon/qlnShaderHelper.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
#endif
)";

// Lighting as the fixed-function pipeline computes it (infinite viewer, no attenuation).
const char* const kLightingPhong = R"(uniform int qln_LightingEnabled;
uniform int qln_NumLights;
uniform vec4 qln_LightPosition[8];
uniform vec4 qln_LightAmbient[8];
uniform vec4 qln_LightDiffuse[8];
uniform vec4 qln_LightSpecular[8];
uniform vec4 qln_GlobalAmbient;
uniform vec4 qln_MaterialAmbient;
uniform vec4 qln_MaterialSpecular;
uniform vec4 qln_MaterialEmission;
uniform float qln_MaterialShininess;

vec3 qlnLighting(vec3 position, vec3 n, vec3 diffuse)
{
  vec3 color = qln_MaterialEmission.rgb + qln_MaterialAmbient.rgb * qln_GlobalAmbient.rgb;
  for (int i = 0; i < qln_NumLights && i < 8; ++i)
  {
    vec4 lp = qln_LightPosition[i];
    vec3 l = lp.w == 0.0 ? normalize(lp.xyz) : normalize(lp.xyz / lp.w - position);
    float nl = max(dot(n, l), 0.0);
    color += qln_MaterialAmbient.rgb * qln_LightAmbient[i].rgb + nl * diffuse * qln_LightDiffuse[i].rgb;
    if (nl > 0.0)
    {
      vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
      float nh = max(dot(n, h), 0.0);
      color += (qln_MaterialShininess > 0.0 ? pow(nh, qln_MaterialShininess) : 1.0) * qln_MaterialSpecular.rgb *
               qln_LightSpecular[i].rgb;
    }
  }
  return clamp(color, 0.0, 1.0);
}

vec3 QlnComputeFrontLighting(vec3 viewPosition, vec3 normal, vec3 diffuse, vec3 unlitColor)
{
  return qln_LightingEnabled != 0 ? qlnLighting(viewPosition, normalize(normal), diffuse) : unlitColor;
}

vec3 QlnComputeBackLighting(vec3 viewPosition, vec3 normal, vec3 diffuse, vec3 unlitColor)
{
  return qln_LightingEnabled != 0 ? qlnLighting(viewPosition, -normalize(normal), diffuse) : unlitColor;
}
)";

const char* const kLightingPhysicallyBased = R"(//!qln_include <fixedpipeline/qlnComputeLighting_PHONG.glsl>
)";

// Definitions.
const char* const kStateObject = R"(//!qln_include <ShaderAPI/include/defines.h>
uniform mat4 qln_ModelMatrix;
uniform mat4 qln_ViewMatrix;
uniform mat4 qln_ProjectionMatrix;
uniform mat4 qln_ModelViewMatrix;
uniform mat4 qln_ModelViewMatrixInverse;
uniform mat4 qln_ModelViewProjectionMatrix;
uniform mat3 qln_NormalMatrix;
uniform vec2 qln_DepthRange;
uniform vec2 qln_ViewportSize;
uniform int qln_NumLights;
uniform vec4 qln_LightPosition[8];
uniform vec4 qln_LightDiffuse[8];
uniform vec4 qln_GlobalAmbient;
uniform vec4 qln_MaterialDiffuse;
uniform int qln_NumClipPlanes;
uniform vec4 qln_ClipPlane[8];
uniform int qln_AlphaFunction;
uniform float qln_AlphaReference;
uniform int qln_TwoSidedLighting;
mat4 QlnModelMatrix() { return qln_ModelMatrix; }
mat4 QlnViewMatrix() { return qln_ViewMatrix; }
mat4 QlnProjectionMatrix() { return qln_ProjectionMatrix; }
mat4 QlnModelViewMatrix() { return qln_ModelViewMatrix; }
mat4 QlnModelViewMatrixInverse() { return qln_ModelViewMatrixInverse; }
mat4 QlnModelViewProjectionMatrix() { return qln_ModelViewProjectionMatrix; }
mat3 QlnNormalMatrix() { return qln_NormalMatrix; }
vec2 QlnDepthRange() { return qln_DepthRange; }
vec2 QlnViewportSize() { return qln_ViewportSize; }
int QlnNumLights() { return qln_NumLights; }
vec4 QlnLightPosition(int light) { return qln_LightPosition[light]; }
vec4 QlnLightDiffuse(int light) { return qln_LightDiffuse[light]; }
vec4 QlnGlobalAmbient() { return qln_GlobalAmbient; }
vec4 QlnMaterialDiffuse() { return qln_MaterialDiffuse; }
int QlnNumClipPlanes() { return qln_NumClipPlanes; }
vec4 QlnClipPlane(int plane) { return qln_ClipPlane[plane]; }
int QlnAlphaTestFunction() { return qln_AlphaFunction; }
float QlnAlphaTestReference() { return qln_AlphaReference; }
bool QlnIsTwoSidedLighting() { return qln_TwoSidedLighting != 0; }
bool QlnAlphaTestShouldDiscard(float a)
{
  int f = qln_AlphaFunction;
  float r = qln_AlphaReference;
  if (f == QLN_COMP_FUNC_NEVER) return true;
  if (f == QLN_COMP_FUNC_LESS) return !(a < r);
  if (f == QLN_COMP_FUNC_LESS_EQUAL) return !(a <= r);
  if (f == QLN_COMP_FUNC_GREATER) return !(a > r);
  if (f == QLN_COMP_FUNC_GREATER_EQUAL) return !(a >= r);
  if (f == QLN_COMP_FUNC_EQUAL) return a != r;
  if (f == QLN_COMP_FUNC_NOT_EQUAL) return a == r;
  return false;
}
)";

const char* const kVertexAttributes = R"(in vec4 qln_Vertex;
in vec3 qln_Normal;
in vec4 qln_Color;
in vec4 qln_MultiTexCoord0;
in vec4 qln_MultiTexCoord1;
vec4 QlnVertexPosition() { return qln_Vertex; }
vec3 QlnVertexNormal() { return qln_Normal; }
vec4 QlnVertexColor() { return qln_Color; }
vec4 QlnVertexTexCoord(int unit) { return unit == 1 ? qln_MultiTexCoord1 : qln_MultiTexCoord0; }
void QlnInitVertexData() {}
void QlnSetupShadowVertex(vec4 vertex) {}
)";

// Clip distances of the enabled planes; constant indices size the output implicitly.
const char* const kClipVertex = R"(uniform int qln_NumClipPlanes;
uniform vec4 qln_ClipPlane[8];
float qlnClipDistance(int i, vec4 p) { return i < qln_NumClipPlanes ? dot(qln_ClipPlane[i], p) : 1.0; }
void QlnClipVertex(vec4 viewPosition)
{
  gl_ClipDistance[0] = qlnClipDistance(0, viewPosition);
  gl_ClipDistance[1] = qlnClipDistance(1, viewPosition);
  gl_ClipDistance[2] = qlnClipDistance(2, viewPosition);
  gl_ClipDistance[3] = qlnClipDistance(3, viewPosition);
  gl_ClipDistance[4] = qlnClipDistance(4, viewPosition);
  gl_ClipDistance[5] = qlnClipDistance(5, viewPosition);
  gl_ClipDistance[6] = qlnClipDistance(6, viewPosition);
  gl_ClipDistance[7] = qlnClipDistance(7, viewPosition);
}
)";

const char* const kVertexOutputs = R"(out vec4 qln_FrontColorV;
out vec4 qln_BackColorV;
out vec4 qln_TexCoordV[2];
out vec3 qln_ViewPositionV;
out vec3 qln_ViewNormalV;
void QlnSetFrontColor(vec4 color) { qln_FrontColorV = color; }
void QlnSetBackColor(vec4 color) { qln_BackColorV = color; }
void QlnSetTexCoord(int unit, vec4 coord) { qln_TexCoordV[unit == 1 ? 1 : 0] = coord; }
void QlnSetViewPosition(vec3 position) { qln_ViewPositionV = position; }
void QlnSetViewNormal(vec3 normal) { qln_ViewNormalV = normal; }
)";

// Behind a geometry or tessellation stage the values are that stage's to pass: none here.
const char* const kFragmentInputs = R"(#ifndef QLN_HAS_GEOMETRY_STAGE
in vec4 qln_FrontColorV;
in vec4 qln_BackColorV;
in vec4 qln_TexCoordV[2];
in vec3 qln_ViewPositionV;
in vec3 qln_ViewNormalV;
vec4 QlnFragmentColor() { return gl_FrontFacing ? qln_FrontColorV : qln_BackColorV; }
vec4 QlnFragmentTexCoord(int unit) { return qln_TexCoordV[unit == 1 ? 1 : 0]; }
vec3 QlnFragmentViewPosition() { return qln_ViewPositionV; }
vec3 QlnFragmentNormal() { return gl_FrontFacing ? qln_ViewNormalV : -qln_ViewNormalV; }
#else
vec4 QlnFragmentColor() { return vec4(1.0); }
vec4 QlnFragmentTexCoord(int unit) { return vec4(0.0, 0.0, 0.0, 1.0); }
vec3 QlnFragmentViewPosition() { return vec3(0.0); }
vec3 QlnFragmentNormal() { return vec3(0.0, 0.0, 1.0); }
#endif
)";

// Depth peeling is not done by the stand-in: every fragment passes.
const char* const kDepthPeeling = R"(out vec4 qln_FragColor;
bool QlnDepthPeel(vec3 fragCoord) { return true; }
void QlnDepthPeelingOutputColor(vec4 color) { qln_FragColor = color; }
)";

// No shadows are cast by the stand-in.
const char* const kShadows = R"(float QlnComputeShadow() { return 1.0; }
float QlnComputeShadow(vec3 worldPosition) { return 1.0; }
float QlnComputeShadow(vec4 worldPosition) { return 1.0; }
float QlnDefaultShadowFactor(int light, vec3 position) { return 1.0; }
void QlnGenerateShadowMap(vec3 worldPosition) {}
void QlnGenerateShadowMap(vec4 worldPosition) {}
)";

const char* const kDefaultVertexMain = R"(//!qln_include <Quillon/qlnShapeAttribute.h>
//!qln_include <Quillon/qlnShaderState.h>
//!qln_include <Quillon/qlnShaderVariables.h>
void main()
{
  vec4 vertex = QlnVertexPosition();
  vec4 viewPosition = QlnModelViewMatrix() * vertex;
  gl_Position = QlnModelViewProjectionMatrix() * vertex;
  vec3 normal = normalize(QlnNormalMatrix() * QlnVertexNormal());
  vec4 color = QlnVertexColor();
  vec3 position = viewPosition.xyz / viewPosition.w;
  QlnSetFrontColor(vec4(QlnComputeFrontLighting(position, normal, color.rgb, color.rgb), color.a));
  QlnSetBackColor(vec4(QlnComputeBackLighting(position, normal, color.rgb, color.rgb), color.a));
  QlnSetTexCoord(0, QlnVertexTexCoord(0));
  QlnSetTexCoord(1, QlnVertexTexCoord(1));
  QlnSetViewPosition(position);
  QlnSetViewNormal(normal);
  QlnClipVertex(viewPosition);
}
)";

const char* const kDefaultFragmentMain = R"(//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnShaderHelper.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
void main()
{
  vec4 color = QlnFragmentColor();
  if (QlnAlphaTestShouldDiscard(color.a))
    discard;
  QlnDepthPeelingOutputColor(color);
}
)";

struct Header
{
  const char* path;
  const char* text;
};

const Header kHeaders[] = {
    {"ShaderAPI/include/defines.h", kDefines},
    {"ShaderAPI/include/shaderState.h", kApiShaderState},
    {"ShaderAPI/include/fragmentHelper.h", kApiFragmentHelper},
    {"Quillon/qlnShaderState.h", kShaderState},
    {"Quillon/qlnShaderVariables.h", kShaderVariables},
    {"Quillon/qlnShapeAttribute.h", kShapeAttribute},
    {"Quillon/qlnShaderHelper.h", kShaderHelper},
    {"Quillon/qlnDepthPeeling_frag.h", kDepthPeelingHeader},
    {"vsm/qlnShadowLibrary_frag.h", kShadowLibraryHeader},
    {"vsm/qlnShadowGenerateShadowMap_frag.h", kShadowGenerateHeader},
    {"fixedpipeline/qlnComputeLighting_PHONG.glsl", kLightingPhong},
    {"fixedpipeline/qlnComputeLighting_PHYSICALLY_BASED.glsl", kLightingPhysicallyBased},
};

// The path of an include line, or empty when the line is none.
bool parseInclude(const std::string& line, std::string& path)
{
  static const std::string directive = "//!qln_include";
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, directive.size(), directive) != 0)
    return false;
  const size_t open = line.find('<', start + directive.size());
  const size_t close = open == std::string::npos ? std::string::npos : line.find('>', open + 1);
  path = open == std::string::npos || close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
  return true;
}

bool expand(const std::string& text, std::vector<std::string>& stack, std::string& out, std::string& error)
{
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
  {
    std::string path;
    if (!parseInclude(line, path))
    {
      out += line;
      out += '\n';
      continue;
    }
    if (path.empty())
    {
      error = "malformed include \"" + line + "\" in " + stack.back();
      return false;
    }
    for (const std::string& open : stack)
      if (open == path)
      {
        error = "include cycle: " + path + " includes itself through " + stack.back();
        return false;
      }
    if (static_cast<int>(stack.size()) >= kMaxIncludeDepth)
    {
      error = "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " at " + path;
      return false;
    }
    SbString included;
    if (!SoInput::readTextFile(SbString(path), included))
    {
      error = "include file not found: " + path + " (included from " + stack.back() + ")";
      return false;
    }
    stack.push_back(path);
    const bool ok = expand(included.toStdString(), stack, out, error);
    stack.pop_back();
    if (!ok)
      return false;
  }
  return true;
}
} // namespace

void registerCoreHeaders()
{
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Header& h : kHeaders)
      SoInput::addInMemoryTextFile(SbString(h.path), SbString(h.text));
  });
}

const std::vector<CoreObject>& coreObjects()
{
  static const std::vector<CoreObject> objects = {
      {"core state", -1, {"QlnModel", "QlnView", "QlnProjection", "QlnNormalMatrix", "QlnDepthRange", "QlnNumLights",
                          "QlnLight", "QlnGlobalAmbient", "QlnMaterial", "QlnClipPlane", "QlnNumClipPlanes",
                          "QlnAlphaTest", "QlnIsTwoSided"}, kStateObject},
      {"core lighting", -1, {"QlnComputeFrontLighting", "QlnComputeBackLighting"}, kLightingPhong},
      {"core vertex attributes", 0, {"QlnVertex", "QlnInitVertexData", "QlnSetupShadowVertex"}, kVertexAttributes},
      {"core clip vertex", 0, {"QlnClipVertex("}, kClipVertex},
      {"core vertex outputs", 0, {"QlnSet"}, kVertexOutputs},
      {"core fragment inputs", 1, {"QlnFragment"}, kFragmentInputs},
      {"core depth peeling", 1, {"QlnDepthPeel"}, kDepthPeeling},
      {"core shadows", -1, {"QlnComputeShadow", "QlnDefaultShadowFactor", "QlnGenerateShadowMap"}, kShadows},
  };
  return objects;
}

const char* defaultVertexMain() { return kDefaultVertexMain; }
const char* defaultFragmentMain() { return kDefaultFragmentMain; }

const char* attributeName(AttributeLocation location)
{
  switch (location)
  {
  case ATTRIB_VERTEX:
    return "qln_Vertex";
  case ATTRIB_NORMAL:
    return "qln_Normal";
  case ATTRIB_COLOR:
    return "qln_Color";
  case ATTRIB_TEXCOORD0:
    return "qln_MultiTexCoord0";
  case ATTRIB_TEXCOORD1:
    return "qln_MultiTexCoord1";
  default:
    return "";
  }
}

bool expandIncludes(const std::string& text, const std::string& name, std::string& out, std::string& error)
{
  registerCoreHeaders();
  std::vector<std::string> stack{name};
  out.clear();
  return expand(text, stack, out, error);
}

bool loadSource(const std::string& path, std::string& out, std::string& error)
{
  registerCoreHeaders();
  SbString text;
  if (!SoInput::readTextFile(SbString(path), text))
  {
    error = "shader file not found: " + path;
    return false;
  }
  return expandIncludes(text.toStdString(), path, out, error);
}
} // namespace shader
} // namespace quillon

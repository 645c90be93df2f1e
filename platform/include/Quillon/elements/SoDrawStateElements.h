#pragma once
// Elements of the drawing state: what the render action applies to OpenGL before it draws a
// shape, and what the nodes and libraries set and read during a render traversal.
#include <Quillon/SbColorRGBA.h>
#include <Quillon/SbEnums.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbPlane.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/elements/SoValueElement.h>

#include <set>
#include <vector>

class SoShaderProgram;
class SoUniformShaderParameter;
class SoTexture;

// Elements of one value, set by a node (or none) and read back with get().
#define QLN_DRAW_ELEMENT_CLASS_BEGIN(className, valueType, defaultValue)                                                             \
  class className : public SoReplacedValueElementT<valueType, className>                                               \
  {                                                                                                                    \
    SO_ELEMENT_HEADER(className)                                                                                       \
  public:                                                                                                              \
    className() { SO_ELEMENT_CONSTRUCTOR(className); }                                                                 \
    static void initClass();                                                                                           \
    static void exitClass();                                                                                           \
    static valueType getDefault() { return defaultValue; }                                                              \
    using SoReplacedValueElementT<valueType, className>::get;                                                          \
    using SoReplacedValueElementT<valueType, className>::set;

struct SoDepthBufferValues
{
  bool test = true;
  bool write = true;
  SbEnums::ComparisonFunction function = SbEnums::COMP_FUNC_LESS;
  SbVec2f range{0.f, 1.f};
};

// Depth test, depth writes, comparison and range.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoDepthBufferElement, SoDepthBufferValues, SoDepthBufferValues())
  static void set(SoState* state, SbBool test, SbBool write, SbEnums::ComparisonFunction function,
                  const SbVec2f& range);
  static void get(SoState* state, SbBool& test, SbBool& write, SbEnums::ComparisonFunction& function,
                  SbVec2f& range);
};

// Blending of fragments into the frame.
class SoBlendElement : public SoReplacedElement
{
  SO_ELEMENT_HEADER(SoBlendElement)
public:
  enum BlendFactor
  {
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 2,
    ONE_MINUS_SRC_COLOR = 3,
    DST_COLOR = 4,
    ONE_MINUS_DST_COLOR = 5,
    SRC_ALPHA = 6,
    ONE_MINUS_SRC_ALPHA = 7,
    DST_ALPHA = 8,
    ONE_MINUS_DST_ALPHA = 9,
    CONSTANT_COLOR = 10,
    ONE_MINUS_CONSTANT_COLOR = 11,
    CONSTANT_ALPHA = 12,
    ONE_MINUS_CONSTANT_ALPHA = 13,
    SRC_ALPHA_SATURATE = 14
  };
  enum BlendEquation
  {
    FUNC_ADD = 0,
    FUNC_SUBTRACT = 1,
    FUNC_REVERSE_SUBTRACT = 2,
    MIN = 3,
    MAX = 4
  };
  struct BlendElementParameters
  {
    bool enable = false;
    BlendFactor sFactorRGB = SRC_ALPHA;
    BlendFactor dFactorRGB = ONE_MINUS_SRC_ALPHA;
    BlendFactor sFactorAlpha = ONE;
    BlendFactor dFactorAlpha = ONE_MINUS_SRC_ALPHA;
    BlendEquation equation = FUNC_ADD;
    SbColorRGBA constantColor{SbVec4f(0.f, 0.f, 0.f, 0.f)};
  };

  SoBlendElement() { SO_ELEMENT_CONSTRUCTOR(SoBlendElement); }
  static void initClass();
  static void exitClass();
  void init(SoState* state) override;
  void push(SoState* state) override;
  static void set(SoState* state, SoNode* node, const BlendElementParameters& parameters);
  static void set(SoState* state, const BlendElementParameters& parameters) { set(state, nullptr, parameters); }
  static const BlendElementParameters& get(SoState* state);
  // OpenGL enumerant of a factor or an equation.
  static unsigned toGL(BlendFactor factor);
  static unsigned toGL(BlendEquation equation);

private:
  BlendElementParameters m_parameters;
};

struct SoAlphaTestValues
{
  bool enable = false;
  SbEnums::ComparisonFunction function = SbEnums::COMP_FUNC_ALWAYS;
  float reference = 0.f;
};

// Alpha test: fragments failing the comparison with the reference are discarded.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoAlphaTestElement, SoAlphaTestValues, SoAlphaTestValues())
  static void set(SoState* state, SbBool enable);
  static void set(SoState* state, SbEnums::ComparisonFunction function, float reference);
};

// Which colour channels are written.
class SoColorMaskElement : public SoReplacedElement
{
  SO_ELEMENT_HEADER(SoColorMaskElement)
public:
  struct ColorMaskParameters
  {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;
  };
  SoColorMaskElement() { SO_ELEMENT_CONSTRUCTOR(SoColorMaskElement); }
  static void initClass();
  static void exitClass();
  void init(SoState* state) override;
  void push(SoState* state) override;
  static void set(SoState* state, SoNode* node, const ColorMaskParameters& mask);
  static void set(SoState* state, const ColorMaskParameters& mask) { set(state, nullptr, mask); }
  static const ColorMaskParameters& get(SoState* state);

private:
  ColorMaskParameters m_mask;
};

struct SoPolygonOffsetValues
{
  float factor = 0.f;
  float units = 0.f;
  int styles = 1; // SoPolygonOffset::FILLED
  bool on = false;
};

// Depth offset of polygons, lines or points.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoPolygonOffsetElement, SoPolygonOffsetValues, SoPolygonOffsetValues())
  static void set(SoState* state, SoNode* node, float factor, float units, int styles, SbBool on);
  static void get(SoState* state, float& factor, float& units, int& styles, SbBool& on);
};

struct SoShapeHintsValues
{
  int vertexOrdering = 0; // SoShapeHints::VertexOrdering
  int shapeType = 0;
  int faceType = 1;
};

// Vertex ordering, solidity and convexity: culling and two-sided lighting follow them.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoShapeHintsElement, SoShapeHintsValues, SoShapeHintsValues())
  enum VertexOrdering
  {
    UNKNOWN_ORDERING = 0,
    CLOCKWISE = 1,
    COUNTERCLOCKWISE = 2
  };
  enum ShapeType
  {
    UNKNOWN_SHAPE_TYPE = 0,
    SOLID = 1
  };
  enum FaceType
  {
    UNKNOWN_FACE_TYPE = 0,
    CONVEX = 1
  };
  static void set(SoState* state, SoNode* node, int vertexOrdering, int shapeType, int faceType);
  static void get(SoState* state, int& vertexOrdering, int& shapeType, int& faceType);
};

// Angle below which the edges of generated normals are smoothed.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoCreaseAngleElement, float, 0.f)
  static void set(SoState* state, float angle) { set(state, nullptr, angle); }
};

struct SoLogicOperationValues
{
  bool enable = false;
  unsigned operation = 0x1503; // GL_COPY
};

// Logical operation of fragments with the frame (an OpenGL logic-op enumerant).
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoLogicOperationElement, SoLogicOperationValues, SoLogicOperationValues())
};

// A clip plane in world space.
struct SoClipPlaneValue
{
  SbPlane plane;
  uint64_t nodeId = 0;
};
struct SoClipPlaneValues
{
  std::vector<SoClipPlaneValue> planes;
  bool enabled = true;
};

// Clip planes in force, accumulated along the traversal; enable(false) switches them all off.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoClipPlaneElement, SoClipPlaneValues, SoClipPlaneValues())
  // Adds an object-space plane, placed by the current model matrix.
  static void add(SoState* state, SoNode* node, const SbPlane& objectPlane);
  static void enable(SoState* state, SbBool flag);
  static SbBool isEnabled(SoState* state) { return get(state).enabled; }
  static int getNum(SoState* state) { return static_cast<int>(get(state).planes.size()); }
  // World-space plane.
  static const SbPlane& get(SoState* state, int index) { return get(state).planes[static_cast<size_t>(index)].plane; }
};

// A light in world space.
struct SoLightValue
{
  bool directional = true;
  SbVec4f position{0.f, 0.f, 1.f, 0.f}; // direction towards the light (w = 0) or location (w = 1)
  SbColor color{1.f, 1.f, 1.f};
  float intensity = 1.f;
};

// Lights in force, accumulated along the traversal.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoLightElement, std::vector<SoLightValue>, std::vector<SoLightValue>())
  static void add(SoState* state, SoNode* node, const SoLightValue& light);
  static int getNum(SoState* state) { return static_cast<int>(get(state).size()); }
};

// Id of the OpenGL context (the cache context of the render action) the traversal draws into.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoGLCacheContextElement, int, 0)
  static void set(SoState* state, int context) { set(state, nullptr, context); }
  // Id of an OpenGL extension name (or "GL_VERSION_x_y"), for extSupported.
  static int getExtID(const char* name);
  static SbBool extSupported(SoState* state, int extensionId);
};

// Texture quality from 0 to 1 (below 0.5 nearest filtering is enough).
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTextureQualityElement, float, 0.5f)
  static void set(SoState* state, float quality) { set(state, nullptr, quality); }
};

// Texture unit that texture nodes and texture-coordinate nodes address.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTextureUnitElement, int, 0)
  static int getActiveTextureUnit(SoState* state) { return get(state); }
  // Makes the unit current in the state and in OpenGL.
  static void activateTextureUnit(SoState* state, int unit);
  static SbBool isMultitexturingAvailable(SoState* state)
  {
    (void)state;
    return TRUE;
  }
  static int getMaxTextureUnit(SoState* state);
};

struct SoTextureBinding
{
  SoTexture* texture = nullptr;
  unsigned target = 0; // GL_TEXTURE_2D, GL_TEXTURE_3D...
  unsigned name = 0;   // OpenGL texture object
};

// Texture bound per unit, for the shapes that follow.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTextureImageElement, std::vector<SoTextureBinding>, std::vector<SoTextureBinding>())
  static void set(SoState* state, SoNode* node, int unit, const SoTextureBinding& binding);
  static SoTextureBinding get(SoState* state, int unit);
};

struct SoTextureEnabledValues
{
  std::set<int> disabledForShapeCache;
};

// Texture units the shape caches leave out (their textures are bound by hidden scenes).
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTextureEnabledElement, SoTextureEnabledValues, SoTextureEnabledValues())
  static void disableForShapeCache(SoState* state, int unit, SbBool disable);
  static SbBool isDisabledForShapeCache(SoState* state, int unit);
};

// Texture coordinates generated from object-space planes.
struct SoTexGenParameters
{
  enum Function
  {
    TEXGEN_OBJECT_LINEAR = 0,
    TEXGEN_EYE_LINEAR = 1
  };
  bool enableS = false;
  bool enableT = false;
  bool enableR = false;
  bool enableQ = false;
  Function function = TEXGEN_OBJECT_LINEAR;
  SbMatrix coefficients = SbMatrix::identity(); // rows: S, T, R, Q planes
};

QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTexGenElement, std::vector<SoTexGenParameters>, std::vector<SoTexGenParameters>())
  static void set(SoState* state, SoNode* node, const SoTexGenParameters& parameters, int unit);
  static SoTexGenParameters get(SoState* state, int unit);
};

// Texture coordinates of the following shapes (two or three components, r = 0 for two).
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoTextureCoordinateElement, std::vector<SbVec4f>, std::vector<SbVec4f>())
};

// Diffuse colours with their opacity (alpha = 1 - transparency), by material index; the
// material binding chooses how shapes index them.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoDiffuseColorElement, std::vector<SbVec4f>, std::vector<SbVec4f>())
};

struct SoBBoxTypeValues
{
  int mode = 2; // SoBBox::DISABLE: shapes give their own boxes
};

// Whether the following shapes give their bounding boxes (an SoBBox replaced them).
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoBBoxTypeElement, SoBBoxTypeValues, SoBBoxTypeValues())
};

// Style of the following shapes as a whole; setLightModel sets the light model they use.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoShapeStyleElement, int, 0)
  static void setLightModel(SoState* state, int model);
};

// Set by a colour node with its override flag: the colours of the nodes below stay.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoColorOverrideElement, bool, false)
};

// Normals of the following vertex shapes, by vertex index.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoNormalElement, std::vector<SbVec3f>, std::vector<SbVec3f>())
};

// Shader program of the following shapes.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoShaderProgramElement, SoShaderProgram*, nullptr)
};

// Uniform parameters traversed outside a program's shader objects, applied to the current
// program of the following shapes.
QLN_DRAW_ELEMENT_CLASS_BEGIN(SoUniformShaderParameterElement, std::vector<SoUniformShaderParameter*>, std::vector<SoUniformShaderParameter*>())
  static void add(SoState* state, SoUniformShaderParameter* parameter);
};

#undef QLN_DRAW_ELEMENT_CLASS_BEGIN

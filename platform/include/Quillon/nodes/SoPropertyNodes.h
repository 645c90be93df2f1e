#pragma once
#include <Quillon/SbColor.h>
#include <Quillon/fields/SoMFColor.h>
#include <Quillon/fields/SoMFFloat.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFName.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/nodes/SoSubNode.h>

// Property nodes that carry values for the rendering layer; their fields are read and written
// with scene files, and they change no state element of the kernel.

// Members every property node declares; the destructor is protected as nodes are reference counted.
#define QLN_PROPERTY_NODE_CLASS(className)                                                                             \
public:                                                                                                                \
  className();                                                                                                         \
  static void initClass();                                                                                             \
  static void exitClass();                                                                                             \
                                                                                                                       \
protected:                                                                                                             \
  ~className() override = default;

// Traversals of the nodes that set a state element; each goes through doAction.
#define QLN_PROPERTY_NODE_TRAVERSALS                                                                                   \
  void doAction(SoAction* action) override;                                                                            \
  void GLRender(SoGLRenderAction* action) override;                                                                    \
  void callback(SoCallbackAction* action) override;                                                                    \
  void pick(SoPickAction* action) override;                                                                            \
  void rayPick(SoRayPickAction* action) override;

// Surface material of the following shapes.
class SoMaterial : public SoNode
{
  SO_NODE_HEADER(SoMaterial)
public:
  SoMFColor ambientColor;
  SoMFColor diffuseColor;
  SoMFColor specularColor;
  SoMFColor emissiveColor;
  SoMFFloat shininess;
  SoMFFloat transparency;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoMaterial)
};

// Diffuse colour only, for unlit drawing.
class SoBaseColor : public SoNode
{
  SO_NODE_HEADER(SoBaseColor)
public:
  SoMFColor rgb;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoBaseColor)
};

// How the following shapes are drawn.
class SoDrawStyle : public SoNode
{
  SO_NODE_HEADER(SoDrawStyle)
public:
  enum Style
  {
    FILLED = 0,
    LINES = 1,
    POINTS = 2,
    INVISIBLE = 3
  };
  SoSFEnum style;
  SoSFFloat pointSize;
  SoSFFloat lineWidth;
  SoSFUShort linePattern;
  SoSFInt32 linePatternScaleFactor;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoDrawStyle)
};

// Hints about the surfaces of the following shapes.
class SoShapeHints : public SoNode
{
  SO_NODE_HEADER(SoShapeHints)
public:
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
  SoSFEnum vertexOrdering;
  SoSFEnum shapeType;
  SoSFEnum faceType;
  SoSFFloat creaseAngle;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoShapeHints)
};

// Whether the following shapes can be picked.
class SoPickStyle : public SoNode
{
  SO_NODE_HEADER(SoPickStyle)
public:
  enum Style
  {
    SHAPE = 0,
    BOUNDING_BOX = 1,
    UNPICKABLE = 2
  };
  SoSFEnum style;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoPickStyle)
};

// How materials map onto the parts of shapes.
class SoMaterialBinding : public SoNode
{
  SO_NODE_HEADER(SoMaterialBinding)
public:
  enum Binding
  {
    OVERALL = 2,
    PER_PART = 3,
    PER_PART_INDEXED = 4,
    PER_FACE = 5,
    PER_FACE_INDEXED = 6,
    PER_VERTEX = 7,
    PER_VERTEX_INDEXED = 8
  };
  SoSFEnum value;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoMaterialBinding)
};

// How normals map onto the parts of shapes.
class SoNormalBinding : public SoNode
{
  SO_NODE_HEADER(SoNormalBinding)
public:
  enum Binding
  {
    OVERALL = 2,
    PER_PART = 3,
    PER_PART_INDEXED = 4,
    PER_FACE = 5,
    PER_FACE_INDEXED = 6,
    PER_VERTEX = 7,
    PER_VERTEX_INDEXED = 8
  };
  SoSFEnum value;

  QLN_PROPERTY_NODE_CLASS(SoNormalBinding)
};

// Lighting model of the following shapes.
class SoLightModel : public SoNode
{
  SO_NODE_HEADER(SoLightModel)
public:
  enum Model
  {
    BASE_COLOR = 0,
    PHONG = 1
  };
  SoSFEnum model;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoLightModel)
};

// Font of the following text.
class SoFont : public SoNode
{
  SO_NODE_HEADER(SoFont)
public:
  SoSFName name;
  SoSFFloat size;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoFont)
};

// Normals for the following shapes.
class SoNormal : public SoNode
{
  SO_NODE_HEADER(SoNormal)
public:
  SoMFVec3f vector;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoNormal)
};

// Depth offset of the following polygons.
class SoPolygonOffset : public SoNode
{
  SO_NODE_HEADER(SoPolygonOffset)
public:
  enum Style
  {
    FILLED = 1,
    LINES = 2,
    POINTS = 4
  };
  SoSFFloat factor;
  SoSFFloat units;
  SoSFBitMask styles;
  SoSFBool on;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoPolygonOffset)
};

// Texture unit the following texture nodes use.
class SoTextureUnit : public SoNode
{
  SO_NODE_HEADER(SoTextureUnit)
public:
  SoSFInt32 unit;

  QLN_PROPERTY_NODE_TRAVERSALS
  QLN_PROPERTY_NODE_CLASS(SoTextureUnit)
};

#undef QLN_PROPERTY_NODE_TRAVERSALS
#undef QLN_PROPERTY_NODE_CLASS

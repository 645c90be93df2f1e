#pragma once
#include <Quillon/SbDataType.h>
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFBufferObject.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/nodes/SoShape.h>

// Shape whose vertices, normals, colours, texture coordinates and indices are held in buffer
// objects. `numVertices` gives the vertex count of each primitive (empty: one primitive of all
// vertices, or of all indices). Offsets and strides are in bytes (stride 0: packed). The same
// primitives go to rendering, the callback action, picking and the bounding box.
class SoBufferedShape : public SoShape
{
  SO_NODE_HEADER(SoBufferedShape)
public:
  enum Type
  {
    POINTS = 0,
    LINE_STRIP = 1,
    LINE_LOOP = 2,
    LINES = 3,
    TRIANGLE_STRIP = 4,
    TRIANGLE_FAN = 5,
    TRIANGLES = 6,
    QUAD_STRIP = 7,
    QUADS = 8,
    POLYGON = 9
  };
  enum IndexType
  {
    UNSIGNED_BYTE = SbDataType::UNSIGNED_BYTE,
    UNSIGNED_SHORT = SbDataType::UNSIGNED_SHORT,
    UNSIGNED_INT32 = SbDataType::UNSIGNED_INT32
  };
  // Sample types of the colour components.
  enum ColorType
  {
    COLOR_UNSIGNED_BYTE = SbDataType::UNSIGNED_BYTE,
    COLOR_FLOAT = SbDataType::FLOAT
  };

  SoSFEnum shapeType;
  SoMFInt32 numVertices;

  SoSFBufferObject vertexBuffer; // floats
  SoSFInt32 vertexOffset;
  SoSFInt32 vertexStride;
  SoSFInt32 vertexComponentsCount; // 2 or 3

  SoSFBufferObject normalBuffer; // 3 floats per vertex
  SoSFInt32 normalOffset;
  SoSFInt32 normalStride;
  SoSFBool useNormalsGenerator; // without normals: the face normal of each primitive

  SoSFBufferObject colorBuffer;
  SoSFInt32 colorOffset;
  SoSFInt32 colorStride;
  SoSFInt32 colorComponentsCount; // 3 or 4
  SoSFEnum colorComponentsType;

  SoSFBufferObject texCoordsBuffer; // floats
  SoSFInt32 texCoordsOffset;
  SoSFInt32 texCoordsStride;
  SoSFInt32 texCoordsComponentsCount; // 1 to 4

  SoSFBufferObject indexBuffer;
  SoSFInt32 indexOffset;
  SoSFEnum indexType;

  SoBufferedShape();
  static void initClass();
  static void exitClass();

  // Lighting needs normals: given ones, or generated.
  SbBool isLightingUsable(SoBufferObject* normals) const { return normals != nullptr || useNormalsGenerator.getValue(); }

  void GLRender(SoGLRenderAction* action) override;
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;
  void notify(SoNotList* list) override;

protected:
  ~SoBufferedShape() override = default;
  void generatePrimitives(SoAction* action) override;
  void GLRenderBoundingBox(SoGLRenderAction* action) override;
  int getColorBinding(SoAction* action) const override;
  std::vector<SbVec4f> getDrawColors(SoAction* action) const override;

private:
  struct Geometry;
  // Reads the buffers: the vertices, attributes and primitive layout.
  void readGeometry(Geometry& geometry) const;

  bool m_boxValid = false;
  SbBox3f m_box;
};

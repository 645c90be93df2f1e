#pragma once
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoMFUInt32.h>
#include <Quillon/fields/SoMFVec2f.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodes/SoShape.h>

// Vertex data carried by a shape itself instead of the state.
class SoVertexProperty : public SoNode
{
  SO_NODE_HEADER(SoVertexProperty)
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
  SoMFVec3f vertex;
  SoMFVec3f normal;
  SoMFVec2f texCoord;
  SoMFUInt32 orderedRGBA;
  SoSFEnum materialBinding;
  SoSFEnum normalBinding;

  SoVertexProperty();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void rayPick(SoRayPickAction* action) override;

protected:
  ~SoVertexProperty() override = default;
};

// Shape made of vertices: from its vertex property when set, else the state's coordinates.
class SoVertexShape : public SoShape
{
  SO_NODE_ABSTRACT_HEADER(SoVertexShape)
public:
  SoSFNode vertexProperty;
  static void initClass();
  static void exitClass();

protected:
  SoVertexShape();
  ~SoVertexShape() override = default;
  // The coordinates this shape uses in the current traversal.
  void getCoordinates(SoAction* action, const SbVec3f*& coords, int& numCoords) const;
  int getColorBinding(SoAction* action) const override;
  std::vector<SbVec4f> getDrawColors(SoAction* action) const override;
  // Texture coordinates of the shape's vertices (its vertex property's, else the state's);
  // empty when there are none.
  std::vector<SbVec4f> getTextureCoordinates(SoAction* action) const;
  // Normals of the shape's vertices (its vertex property's, else the state's); empty when
  // there are fewer than `numCoords`.
  std::vector<SbVec3f> getVertexNormals(SoAction* action, int numCoords) const;
  // Box of the coordinates with the given indices (all when `indices` is null).
  void boxOfCoordinates(SoAction* action, const int32_t* indices, int numIndices, SbBox3f& box,
                        SbVec3f& center) const;
};

// Shape using consecutive vertices from startIndex.
class SoNonIndexedShape : public SoVertexShape
{
  SO_NODE_ABSTRACT_HEADER(SoNonIndexedShape)
public:
  SoSFInt32 startIndex;
  static void initClass();
  static void exitClass();

protected:
  SoNonIndexedShape();
  ~SoNonIndexedShape() override = default;
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;
  // Vertex counts per part: -1 takes the remaining vertices.
  std::vector<int> resolveCounts(const SoMFInt32& counts, int numCoords) const;
};

// Shape using vertices by index, parts separated by -1.
class SoIndexedShape : public SoVertexShape
{
  SO_NODE_ABSTRACT_HEADER(SoIndexedShape)
public:
  SoMFInt32 coordIndex;
  SoMFInt32 materialIndex;
  SoMFInt32 normalIndex;
  SoMFInt32 textureCoordIndex;
  static void initClass();
  static void exitClass();

protected:
  SoIndexedShape();
  ~SoIndexedShape() override = default;
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;
  // Index runs between -1 separators, with out-of-range indices reported and the run skipped.
  std::vector<std::vector<int32_t>> getIndexRuns(int numCoords, const char* source) const;
};

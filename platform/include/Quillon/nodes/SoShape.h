#pragma once
#include <Quillon/SbBox3f.h>
#include <Quillon/SbVec2s.h>
#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/nodes/SoSubNode.h>
#include <vector>

class SoDetail;
class SoPickedPoint;
namespace quillon
{
namespace draw
{
class PrimitiveBatch;
}
} // namespace quillon
class SoState;

// Base of geometry. A shape describes itself once, as primitives (generatePrimitives) and a
// box (computeBBox); callback, pick, bounding-box and count traversals are built on that.
class SoShape : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoShape)
public:
  enum TriangleShape
  {
    TRIANGLE_STRIP,
    TRIANGLE_FAN,
    TRIANGLES,
    POLYGON,
    QUADS,
    QUAD_STRIP,
    POINTS,
    LINES,
    LINE_STRIP
  };

  static void initClass();
  static void exitClass();
  SbBool affectsState() const override { return FALSE; }

  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

  virtual void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) = 0;

  // Size in pixels of an object-space box seen through the current camera and viewport.
  static void getScreenSize(SoState* state, const SbBox3f& box, SbVec2s& rectSize);
  // Vertex buffers are part of every OpenGL version the rendering layer supports.
  static SbBool isVertexBufferAvailable(SoState* state)
  {
    (void)state;
    return TRUE;
  }

protected:
  SoShape();
  ~SoShape() override = default;

  virtual void generatePrimitives(SoAction* action) = 0;
  virtual SbBool shouldRayPick(SoRayPickAction* action);
  // Whether the shape is to be drawn at all (not with an invisible draw style).
  SbBool shouldGLRenderCore(SoGLRenderAction* action, SbBool isPointsOrLines, SbBool checkCaches = FALSE);
  // Bounding-box stand-in drawing of the shape; the rendering layer draws it.
  virtual void GLRenderBoundingBox(SoGLRenderAction* action) { (void)action; }
  void computeObjectSpaceRay(SoRayPickAction* action);

  // Primitive emission: vertices between beginShape and endShape form primitives of that kind.
  void beginShape(SoAction* action, TriangleShape shapeType, SoDetail* detail = nullptr);
  void shapeVertex(const SoPrimitiveVertex* v);
  void endShape();
  void invokeTriangleCallbacks(SoAction* action, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
                               const SoPrimitiveVertex* v3);
  void invokeLineSegmentCallbacks(SoAction* action, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2);
  void invokePointCallbacks(SoAction* action, const SoPrimitiveVertex* v);

  // Material binding of the shape's colours (SoMaterialBinding values).
  virtual int getColorBinding(SoAction* action) const;
  // Colours drawn (rgb and opacity) by material index; empty for the material's diffuse colour.
  virtual std::vector<SbVec4f> getDrawColors(SoAction* action) const;
  // Material index of a vertex under a binding: its vertex index when bound per vertex, its
  // part (face, line) index when bound per part or face, else 0.
  static int materialIndexFor(int binding, int vertexIndex, int partIndex);

  // Emits a polygon of object-space points as a triangle fan, with one face detail, and the
  // texture coordinates and normals of its vertices when given (else the face's normal).
  void emitPolygon(SoAction* action, const std::vector<SbVec3f>& points, int faceIndex,
                   const std::vector<SbVec4f>* texCoords = nullptr, const std::vector<SbVec3f>* normals = nullptr,
                   const std::vector<int>* vertexIndices = nullptr);

private:
  quillon::draw::PrimitiveBatch* m_glBatch = nullptr; // primitives collected by GLRender
  bool m_flatNormals = false;                         // the polygon being emitted has its face normal
  SoAction* m_action = nullptr;
  TriangleShape m_shapeType = TRIANGLES;
  std::vector<SoPrimitiveVertex> m_vertices;
};

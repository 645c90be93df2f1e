#pragma once
// Drawing of the primitives a shape generates, with the state's drawing elements applied to
// OpenGL (compatibility profile): the fixed-function pipeline without a shader program, the
// program with the core's uniforms and vertex attributes otherwise.
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/SbViewportRegion.h>

#include <utility>
#include <vector>

class SoPrimitiveVertex;
class SoState;

namespace quillon
{
namespace draw
{
// Loads the OpenGL entry points for the current context (once per context), sets the
// viewport and the render action's defaults. False without a current context.
bool beginFrame(const SbViewportRegion& viewport);
void endFrame();
// Texture units of the current context (16 without one).
int numTextureUnits();
// Sets the core's uniforms (matrices, lights, material, clip planes, alpha test) of the state
// and the parameters traversed in the scene on the bound program.
void setCoreUniforms(SoState* state, unsigned program);

// Whether a shape drawn now with these colours (rgb, opacity) blends with the frame: a
// transparent material or colour, blending set on, or a program that generates transparency.
bool isTransparent(SoState* state, const std::vector<SbVec4f>& colors);

struct DrawVertex
{
  SbVec3f point;
  SbVec3f normal;
  SbVec4f texCoord;
  int vertexIndex;   // index of the shape's vertex, -1 when none
  int materialIndex; // index of its colour
};

// Triangles, line segments and points of one shape, drawn at once.
class PrimitiveBatch
{
public:
  // `flat`: the triangle carries its face normal, which the crease angle may smooth.
  void addTriangle(const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3,
                   bool flat = false);
  void addLine(const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2);
  void addPoint(const SoPrimitiveVertex* v);
  // Colours by material index (rgb, opacity); empty: the material's diffuse colour.
  void setColors(std::vector<SbVec4f> colors) { m_colors = std::move(colors); }
  void draw(SoState* state) const;
  // Replaces the normals of flat triangles by the mean of the face normals around each
  // vertex position that differ from the triangle's by less than the crease angle.
  void smoothNormals(float creaseAngle);
  const std::vector<DrawVertex>& getTriangles() const { return m_triangles; }

private:
  std::vector<DrawVertex> m_triangles;
  std::vector<bool> m_flat; // per triangle
  std::vector<SbVec4f> m_colors;
  std::vector<DrawVertex> m_lines;
  std::vector<DrawVertex> m_points;
};
} // namespace draw
} // namespace quillon

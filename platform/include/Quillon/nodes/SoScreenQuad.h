#pragma once
#include <Quillon/nodes/SoShape.h>

namespace quillon
{
namespace node
{
// Quad that covers the whole viewport whatever the camera and transforms: two triangles at
// depth 0 of normalised device coordinates, texture coordinates (0, 0) to (1, 1).
class SoScreenQuad : public SoShape
{
  SO_NODE_HEADER(SoScreenQuad)
public:
  SoScreenQuad();
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoScreenQuad() override = default;
  void generatePrimitives(SoAction* action) override;
};
} // namespace node
} // namespace quillon

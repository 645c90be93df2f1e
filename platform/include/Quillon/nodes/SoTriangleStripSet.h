#pragma once
#include <Quillon/nodes/SoVertexShape.h>

// Triangle strips of consecutive vertices: `numVertices` per strip (-1: the rest).
class SoTriangleStripSet : public SoNonIndexedShape
{
  SO_NODE_HEADER(SoTriangleStripSet)
public:
  SoMFInt32 numVertices;
  SoTriangleStripSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoTriangleStripSet() override = default;
  void generatePrimitives(SoAction* action) override;
};

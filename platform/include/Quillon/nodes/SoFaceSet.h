#pragma once
#include <Quillon/nodes/SoVertexShape.h>

// Polygons of consecutive vertices, numVertices each.
class SoFaceSet : public SoNonIndexedShape
{
  SO_NODE_HEADER(SoFaceSet)
public:
  SoMFInt32 numVertices;
  SoFaceSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoFaceSet() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Triangles of consecutive vertices, three each.
class SoTriangleSet : public SoNonIndexedShape
{
  SO_NODE_HEADER(SoTriangleSet)
public:
  SoSFInt32 numTriangles;
  SoTriangleSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoTriangleSet() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Polylines of consecutive vertices.
class SoLineSet : public SoNonIndexedShape
{
  SO_NODE_HEADER(SoLineSet)
public:
  SoMFInt32 numVertices;
  SoLineSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoLineSet() override = default;
  void generatePrimitives(SoAction* action) override;
  SbBool shouldRayPick(SoRayPickAction* action) override;
};

// Points of consecutive vertices.
class SoPointSet : public SoNonIndexedShape
{
  SO_NODE_HEADER(SoPointSet)
public:
  SoSFInt32 numPoints;
  SoPointSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoPointSet() override = default;
  void generatePrimitives(SoAction* action) override;
  SbBool shouldRayPick(SoRayPickAction* action) override;
};

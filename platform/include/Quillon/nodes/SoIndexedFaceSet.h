#pragma once
#include <Quillon/nodes/SoVertexShape.h>

// Polygons by coordinate index, separated by -1.
class SoIndexedFaceSet : public SoIndexedShape
{
  SO_NODE_HEADER(SoIndexedFaceSet)
public:
  SoIndexedFaceSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoIndexedFaceSet() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Polylines by coordinate index, separated by -1.
class SoIndexedLineSet : public SoIndexedShape
{
  SO_NODE_HEADER(SoIndexedLineSet)
public:
  SoIndexedLineSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoIndexedLineSet() override = default;
  void generatePrimitives(SoAction* action) override;
  SbBool shouldRayPick(SoRayPickAction* action) override;
};

// Triangle strips by coordinate index, separated by -1.
class SoIndexedTriangleStripSet : public SoIndexedShape
{
  SO_NODE_HEADER(SoIndexedTriangleStripSet)
public:
  SoIndexedTriangleStripSet();
  static void initClass();
  static void exitClass();

protected:
  ~SoIndexedTriangleStripSet() override = default;
  void generatePrimitives(SoAction* action) override;
};

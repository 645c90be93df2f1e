#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoShape.h>

// Shapes given by an equation, drawn here as fine tessellations along the y axis, centred on
// the origin.
class SoAlgebraicShape : public SoShape
{
  SO_NODE_ABSTRACT_HEADER(SoAlgebraicShape)
public:
  // The shape is drawn as transparent whatever the material (per-instance transparency...).
  SoSFBool hasTransparency;
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;

protected:
  SoAlgebraicShape();
  ~SoAlgebraicShape() override = default;
};

// Cylinder of the given radius, `height` long on y.
class SoAlgebraicCylinder : public SoAlgebraicShape
{
  SO_NODE_HEADER(SoAlgebraicCylinder)
public:
  SoSFFloat radius;
  SoSFFloat height;
  SoSFBool capping;
  SoAlgebraicCylinder();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoAlgebraicCylinder() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Cone of the given base radius, `height` long on y, apex up.
class SoAlgebraicCone : public SoAlgebraicShape
{
  SO_NODE_HEADER(SoAlgebraicCone)
public:
  SoSFFloat radius;
  SoSFFloat height;
  SoSFBool capping;
  SoAlgebraicCone();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoAlgebraicCone() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Sphere of the given radius.
class SoAlgebraicSphere : public SoAlgebraicShape
{
  SO_NODE_HEADER(SoAlgebraicSphere)
public:
  SoSFFloat radius;
  SoAlgebraicSphere();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoAlgebraicSphere() override = default;
  void generatePrimitives(SoAction* action) override;
};

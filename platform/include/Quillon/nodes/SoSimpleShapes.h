#pragma once
#include <Quillon/fields/SoMFString.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoShape.h>

// Box centred on the origin.
class SoCube : public SoShape
{
  SO_NODE_HEADER(SoCube)
public:
  SoSFFloat width;
  SoSFFloat height;
  SoSFFloat depth;
  SoCube();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoCube() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Cone along y, apex up, centred on the origin.
class SoCone : public SoShape
{
  SO_NODE_HEADER(SoCone)
public:
  enum Part
  {
    SIDES = 0x01,
    BOTTOM = 0x02,
    ALL = 0x03
  };
  SoSFBitMask parts;
  SoSFFloat bottomRadius;
  SoSFFloat height;
  SoCone();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoCone() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Cylinder along y, centred on the origin.
class SoCylinder : public SoShape
{
  SO_NODE_HEADER(SoCylinder)
public:
  enum Part
  {
    SIDES = 0x01,
    TOP = 0x02,
    BOTTOM = 0x04,
    ALL = 0x07
  };
  SoSFBitMask parts;
  SoSFFloat radius;
  SoSFFloat height;
  SoCylinder();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoCylinder() override = default;
  void generatePrimitives(SoAction* action) override;
};

class SoSphere : public SoShape
{
  SO_NODE_HEADER(SoSphere)
public:
  SoSFFloat radius;
  SoSphere();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

protected:
  ~SoSphere() override = default;
  void generatePrimitives(SoAction* action) override;
};

// Screen-aligned text at the origin; its size is known only when drawn.
class SoText2 : public SoShape
{
  SO_NODE_HEADER(SoText2)
public:
  enum Justification
  {
    LEFT = 1,
    RIGHT = 2,
    CENTER = 3
  };
  SoMFString string;
  SoSFFloat spacing;
  SoSFEnum justification;
  SoText2();
  static void initClass();
  static void exitClass();
  void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoText2() override = default;
  void generatePrimitives(SoAction* action) override;
  SbBool shouldRayPick(SoRayPickAction* action) override;
};

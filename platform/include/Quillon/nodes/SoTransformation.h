#pragma once
#include <Quillon/SbMatrix.h>
#include <Quillon/fields/SoSFMatrix.h>
#include <Quillon/fields/SoSFRotation.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/nodes/SoSubNode.h>

// Base of the nodes that multiply the model matrix by a matrix of their own.
class SoTransformation : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoTransformation)
public:
  static void initClass();
  static void exitClass();
  // The node's matrix (applied before the accumulated one).
  virtual SbMatrix getTransformMatrix() const = 0;

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  SoTransformation();
  ~SoTransformation() override = default;
};

// Full transform: translation * center * rotation * scale orientation * scale.
class SoTransform : public SoTransformation
{
  SO_NODE_HEADER(SoTransform)
public:
  SoSFVec3f translation;
  SoSFRotation rotation;
  SoSFVec3f scaleFactor;
  SoSFRotation scaleOrientation;
  SoSFVec3f center;

  SoTransform();
  static void initClass();
  static void exitClass();
  SbMatrix getTransformMatrix() const override;
  // Sets the fields from a matrix (no shear).
  void setMatrix(const SbMatrix& matrix);

protected:
  ~SoTransform() override = default;
};

class SoTranslation : public SoTransformation
{
  SO_NODE_HEADER(SoTranslation)
public:
  SoSFVec3f translation;
  SoTranslation();
  static void initClass();
  static void exitClass();
  SbMatrix getTransformMatrix() const override;

protected:
  ~SoTranslation() override = default;
};

class SoRotation : public SoTransformation
{
  SO_NODE_HEADER(SoRotation)
public:
  SoSFRotation rotation;
  SoRotation();
  static void initClass();
  static void exitClass();
  SbMatrix getTransformMatrix() const override;

protected:
  ~SoRotation() override = default;
};

class SoScale : public SoTransformation
{
  SO_NODE_HEADER(SoScale)
public:
  SoSFVec3f scaleFactor;
  SoScale();
  static void initClass();
  static void exitClass();
  SbMatrix getTransformMatrix() const override;

protected:
  ~SoScale() override = default;
};

class SoMatrixTransform : public SoTransformation
{
  SO_NODE_HEADER(SoMatrixTransform)
public:
  SoSFMatrix matrix;
  SoMatrixTransform();
  static void initClass();
  static void exitClass();
  SbMatrix getTransformMatrix() const override { return matrix.getValue(); }

protected:
  ~SoMatrixTransform() override = default;
};

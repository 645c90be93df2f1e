#pragma once
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/nodes/SoTransformation.h>

// Makes the model matrix the identity again and, for bounding-box traversals, can empty the
// box gathered so far.
class SoResetTransform : public SoTransformation
{
  SO_NODE_HEADER(SoResetTransform)
public:
  enum ResetType
  {
    TRANSFORM = 0x01,
    BBOX = 0x02
  };
  // Bit mask of ResetType.
  SoSFEnum whatToReset;

  SoResetTransform();
  SbMatrix getTransformMatrix() const override { return SbMatrix::identity(); }
  static void initClass();
  static void exitClass();

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void pick(SoPickAction* action) override;

protected:
  ~SoResetTransform() override = default;
};

#pragma once
#include <Quillon/fields/SoSFBox3f.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/nodes/SoSubNode.h>

// Replaces the bounding box of the shapes that follow it: by a given box, by none, or not at
// all when disabled.
class SoBBox : public SoNode
{
  SO_NODE_HEADER(SoBBox)
public:
  enum Mode
  {
    NO_BOUNDING_BOX = 0,
    USER_DEFINED = 1,
    DISABLE = 2
  };
  SoSFEnum mode;
  SoSFBox3f boundingBox;
  SoBBox();
  static void initClass();
  static void exitClass();
  void getBoundingBox(SoGetBoundingBoxAction* action) override;

protected:
  ~SoBBox() override = default;
};

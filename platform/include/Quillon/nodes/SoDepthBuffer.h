#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFVec2f.h>
#include <Quillon/nodes/SoSubNode.h>

// Depth test, depth writes, comparison and range of the following shapes.
class SoDepthBuffer : public SoNode
{
  SO_NODE_HEADER(SoDepthBuffer)
public:
  enum DepthWriteFunction // SbEnums::ComparisonFunction values
  {
    NEVER = 0,
    LESS = 1,
    LEQUAL = 2,
    GREATER = 3,
    GEQUAL = 4,
    EQUAL = 5,
    NOTEQUAL = 6,
    ALWAYS = 7
  };
  SoSFBool test;
  SoSFBool write;
  SoSFEnum function;
  SoSFVec2f range;
  SoDepthBuffer();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  ~SoDepthBuffer() override = default;
};

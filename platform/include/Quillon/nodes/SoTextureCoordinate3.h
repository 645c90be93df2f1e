#pragma once
#include <Quillon/fields/SoMFVec2f.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/nodes/SoSubNode.h>

// Texture coordinates of the following vertex shapes, by vertex index.
class SoTextureCoordinate2 : public SoNode
{
  SO_NODE_HEADER(SoTextureCoordinate2)
public:
  SoMFVec2f point;
  SoTextureCoordinate2();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  ~SoTextureCoordinate2() override = default;
};

class SoTextureCoordinate3 : public SoNode
{
  SO_NODE_HEADER(SoTextureCoordinate3)
public:
  SoMFVec3f point;
  SoTextureCoordinate3();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  ~SoTextureCoordinate3() override = default;
};

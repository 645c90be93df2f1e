#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/nodes/SoSubNode.h>

class SoState;

// Base of lights: adds a light to the state (SoLightElement) for the following shapes.
class SoLight : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoLight)
public:
  SoSFBool on;
  SoSFFloat intensity;
  SoSFColor color;
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  SoLight();
  ~SoLight() override = default;
  virtual void addToState(SoState* state) = 0;
};

// Light from a direction, at infinity.
class SoDirectionalLight : public SoLight
{
  SO_NODE_HEADER(SoDirectionalLight)
public:
  SoSFVec3f direction;
  SoDirectionalLight();
  static void initClass();
  static void exitClass();

protected:
  ~SoDirectionalLight() override = default;
  void addToState(SoState* state) override;
};

// Light from a point, in all directions.
class SoPointLight : public SoLight
{
  SO_NODE_HEADER(SoPointLight)
public:
  SoSFVec3f location;
  SoPointLight();
  static void initClass();
  static void exitClass();

protected:
  ~SoPointLight() override = default;
  void addToState(SoState* state) override;
};

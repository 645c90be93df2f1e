#pragma once
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFBufferObject.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFName.h>
#include <Quillon/fields/SoSFUInt32.h>
#include <Quillon/nodes/SoGroup.h>

class SoBufferObject;

// Per-instance values of a multiple-instance group: one value of `components` floats per
// `divisor` instances, read from the buffer.
class SoInstanceParameter : public SoNode
{
  SO_NODE_HEADER(SoInstanceParameter)
public:
  enum PredefinedParameters
  {
    TRANSLATION = 0,  // 3 floats
    ROTATION = 1,     // quaternion, 4 floats
    SCALE = 2,        // 3 floats
    SCALE_FACTOR = 3, // 1 float, uniform scale
    COLOR = 4,        // 3 floats
    TRANSPARENCY = 5  // 1 float
  };
  SoSFName name;
  SoSFBufferObject value;
  SoSFUInt32 divisor;
  SoSFInt32 components;

  SoInstanceParameter();
  static void initClass();
  static void exitClass();
  // A parameter of a predefined kind (its name and component count) reading the buffer.
  static SoInstanceParameter* createPredefinedParameter(PredefinedParameters kind, SoBufferObject* buffer,
                                                        uint32_t divisor = 1);
  static const char* getPredefinedParameterName(PredefinedParameters kind);

protected:
  ~SoInstanceParameter() override = default;
};

// Group whose children are traversed once per instance, with the instance's translation,
// rotation, scale, colour and transparency taken from the predefined parameters.
class SoMultipleInstance : public SoGroup
{
  SO_NODE_HEADER(SoMultipleInstance)
public:
  SoSFInt32 numInstances;
  SoMFNode parameters;

  SoMultipleInstance();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoMultipleInstance() override = default;
};

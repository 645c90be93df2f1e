#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoSeparator.h>

// Separator whose children would cast and receive shadows. Shadow maps are not supported by
// this core: an active group reports it once and draws its children without shadows.
class SoShadowGroup : public SoSeparator
{
  SO_NODE_HEADER(SoShadowGroup)
public:
  SoSFBool isActive;
  SoSFFloat intensity;

  SoShadowGroup();
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;

protected:
  ~SoShadowGroup() override = default;
};

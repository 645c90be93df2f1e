#pragma once
#include <Quillon/fields/SoMFString.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoSubNode.h>

// Lowers quality fields of the following nodes while the user interacts. Each string of
// `fieldSettings` names a node class, one of its fields and the value to use during
// interaction: "SoClass field value" for a boolean or enumerated field, "SoClass field min
// max" for a scalar field (min during interaction, the field's own value when still).
class SoInteractiveComplexity : public SoNode
{
  SO_NODE_HEADER(SoInteractiveComplexity)
public:
  enum InteractiveMode
  {
    AUTO = 0,
    FORCE_INTERACTION = 1,
    FORCE_STILL = 2,
    DISABLED = 3
  };
  SoMFString fieldSettings;
  // Seconds after the interaction before still values are used again.
  SoSFFloat refinementDelay;
  SoSFEnum interactiveMode;

  SoInteractiveComplexity();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

  // The setting of a field of a node class: its words after the class and field names.
  bool findSetting(const SbString& className, const SbName& fieldName, std::vector<SbString>& values) const;

protected:
  ~SoInteractiveComplexity() override = default;
};

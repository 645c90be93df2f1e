#include <Quillon/SbTime.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoInteractionElements.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFDouble.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFShort.h>
#include <Quillon/fields/SoSFUInt32.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/nodes/SoInteractiveComplexity.h>

#include "../nodes/SoNodeClassSource.h"

#include <cstdlib>
#include <sstream>

SO_ELEMENT_SOURCE(SoInteractionElement)
SO_ELEMENT_SOURCE(SoInteractiveComplexityElement)

void SoInteractionElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_CLASS(SoInteractionElement, SoReplacedElement);
}
void SoInteractionElement::exitClass() { SO_ELEMENT_EXIT_CLASS(SoInteractionElement); }
void SoInteractiveComplexityElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_CLASS(SoInteractiveComplexityElement, SoReplacedElement);
}
void SoInteractiveComplexityElement::exitClass() { SO_ELEMENT_EXIT_CLASS(SoInteractiveComplexityElement); }

void SoInteractionElement::set(SoState* state, SbBool interacting)
{
  SoInteractionValues v = get(state);
  if (v.interacting != (interacting != 0))
  {
    v.interacting = interacting != 0;
    v.changeTime = SbTime::getTimeOfDay().getValue();
  }
  SoReplacedValueElementT::set(state, nullptr, v);
}

double SoInteractionElement::getElapsedSeconds(SoState* state)
{
  const SoInteractionValues& v = get(state);
  if (v.interacting)
    return 0.0;
  return v.changeTime > 0.0 ? SbTime::getTimeOfDay().getValue() - v.changeTime : 1e30;
}

// Interactive complexity node.

SO_NODE_SOURCE(SoInteractiveComplexity)
QLN_NODE_CLASS_FUNCTIONS(SoInteractiveComplexity, SoNode, "Node")
QLN_FORWARD_TO_DO_ACTION(SoInteractiveComplexity, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoInteractiveComplexity, callback, SoCallbackAction)

SoInteractiveComplexity::SoInteractiveComplexity()
{
  SO_NODE_CONSTRUCTOR(SoInteractiveComplexity);
  SO_NODE_ADD_FIELD(fieldSettings, (SbString("")));
  SO_NODE_ADD_FIELD(refinementDelay, (0.5f));
  SO_NODE_ADD_FIELD(interactiveMode, (AUTO));
  fieldSettings.setNum(0);
  fieldSettings.setDefault(TRUE);
  SO_NODE_DEFINE_ENUM_VALUE(InteractiveMode, AUTO);
  SO_NODE_DEFINE_ENUM_VALUE(InteractiveMode, FORCE_INTERACTION);
  SO_NODE_DEFINE_ENUM_VALUE(InteractiveMode, FORCE_STILL);
  SO_NODE_DEFINE_ENUM_VALUE(InteractiveMode, DISABLED);
  SO_NODE_SET_SF_ENUM_TYPE(interactiveMode, InteractiveMode);
}

void SoInteractiveComplexity::doAction(SoAction* action)
{
  SoInteractiveComplexityElement::set(action->getState(), this, this);
}

bool SoInteractiveComplexity::findSetting(const SbString& className, const SbName& fieldName,
                                          std::vector<SbString>& values) const
{
  // Class names are accepted with or without the "So" prefix.
  std::string wanted = className.toStdString();
  if (wanted.compare(0, 2, "So") == 0)
    wanted = wanted.substr(2);
  for (int i = fieldSettings.getNum() - 1; i >= 0; --i)
  {
    std::istringstream in(fieldSettings[i].toStdString());
    std::string cls, field;
    if (!(in >> cls >> field))
      continue;
    if (cls.compare(0, 2, "So") == 0)
      cls = cls.substr(2);
    if (cls != wanted || field != fieldName.getString())
      continue;
    values.clear();
    for (std::string word; in >> word;)
      values.emplace_back(word);
    return !values.empty();
  }
  return false;
}

// Values through interactive complexity.

namespace
{
// The setting of the last node for the field, when there is one.
bool settingOf(SoState* state, const SoField* field, std::vector<SbString>& values)
{
  SoInteractiveComplexity* node = SoInteractiveComplexityElement::getLast(state);
  if (node == nullptr || field == nullptr || field->getContainer() == nullptr ||
      node->interactiveMode.getValue() == SoInteractiveComplexity::DISABLED)
    return false;
  SbName fieldName;
  if (!field->getContainer()->getFieldName(field, fieldName))
    return false;
  return node->findSetting(SbString(field->getContainer()->getTypeId().getName().getString()), fieldName, values);
}
} // namespace

SbBool SoInteractiveComplexityElement::isInteractive(SoState* state)
{
  SoInteractiveComplexity* node = getLast(state);
  if (node == nullptr)
    return SoInteractionElement::isInteracting(state);
  switch (node->interactiveMode.getValue())
  {
  case SoInteractiveComplexity::FORCE_INTERACTION:
    return TRUE;
  case SoInteractiveComplexity::FORCE_STILL:
  case SoInteractiveComplexity::DISABLED:
    return FALSE;
  default:
    return SoInteractionElement::isInteracting(state) ||
           SoInteractionElement::getElapsedSeconds(state) < node->refinementDelay.getValue();
  }
}

SbBool SoInteractiveComplexityElement::getBooleanFieldValue(SoState* state, const SoSFBool* field)
{
  std::vector<SbString> values;
  if (field == nullptr)
    return FALSE;
  if (!isInteractive(state) || !settingOf(state, field, values))
    return field->getValue();
  const std::string v = values[0].toStdString();
  return v == "TRUE" || v == "true" || v == "1";
}

int SoInteractiveComplexityElement::getEnumFieldValue(SoState* state, const SoSFEnum* field)
{
  std::vector<SbString> values;
  if (field == nullptr)
    return 0;
  if (!isInteractive(state) || !settingOf(state, field, values))
    return field->getValue();
  int value = 0;
  if (field->findEnumValue(SbName(values[0].getString()), value))
    return value;
  char* end = nullptr;
  const long number = std::strtol(values[0].getString(), &end, 10);
  return end != nullptr && *end == '\0' ? static_cast<int>(number) : field->getValue();
}

float SoInteractiveComplexityElement::getScalarFieldValue(SoState* state, const SoField* field)
{
  float own = 0.f;
  if (field == nullptr)
    return own;
  if (field->isOfType(SoSFFloat::getClassTypeId()))
    own = static_cast<const SoSFFloat*>(field)->getValue();
  else if (field->isOfType(SoSFDouble::getClassTypeId()))
    own = static_cast<float>(static_cast<const SoSFDouble*>(field)->getValue());
  else if (field->isOfType(SoSFInt32::getClassTypeId()))
    own = static_cast<float>(static_cast<const SoSFInt32*>(field)->getValue());
  else if (field->isOfType(SoSFShort::getClassTypeId()))
    own = static_cast<float>(static_cast<const SoSFShort*>(field)->getValue());
  else if (field->isOfType(SoSFUInt32::getClassTypeId()))
    own = static_cast<float>(static_cast<const SoSFUInt32*>(field)->getValue());
  else if (field->isOfType(SoSFUShort::getClassTypeId()))
    own = static_cast<float>(static_cast<const SoSFUShort*>(field)->getValue());
  std::vector<SbString> values;
  if (!isInteractive(state) || !settingOf(state, field, values))
    return own;
  return std::strtof(values[0].getString(), nullptr);
}

SbBool SoInteractiveComplexityElement::isBounded(SoState* state, const SoField* field)
{
  std::vector<SbString> values;
  return settingOf(state, field, values) && values.size() >= 2;
}

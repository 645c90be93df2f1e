#pragma once
// Interaction with the viewer, and the field values that interactive complexity lowers then.
#include <Quillon/elements/SoValueElement.h>

class SoField;
class SoInteractiveComplexity;
class SoSFBool;
class SoSFEnum;

struct SoInteractionValues
{
  bool interacting = false;
  double changeTime = 0.0; // when the interaction last started or ended (seconds)
};

// Whether the user is interacting (moving the camera...).
class SoInteractionElement : public SoReplacedValueElementT<SoInteractionValues, SoInteractionElement>
{
  SO_ELEMENT_HEADER(SoInteractionElement)
public:
  SoInteractionElement() { SO_ELEMENT_CONSTRUCTOR(SoInteractionElement); }
  static void initClass();
  static void exitClass();
  static SoInteractionValues getDefault() { return SoInteractionValues(); }
  static void set(SoState* state, SbBool interacting);
  static SbBool isInteracting(SoState* state) { return get(state).interacting; }
  // Seconds since the interaction ended (0 while interacting).
  static double getElapsedSeconds(SoState* state);
};

// The last interactive complexity node of the traversal and the field values it gives.
class SoInteractiveComplexityElement
    : public SoReplacedValueElementT<SoInteractiveComplexity*, SoInteractiveComplexityElement>
{
  SO_ELEMENT_HEADER(SoInteractiveComplexityElement)
public:
  SoInteractiveComplexityElement() { SO_ELEMENT_CONSTRUCTOR(SoInteractiveComplexityElement); }
  static void initClass();
  static void exitClass();
  static SoInteractiveComplexity* getDefault() { return nullptr; }
  static SoInteractiveComplexity* getLast(SoState* state) { return get(state); }

  // The field's value, or the value the last interactive complexity node gives it while the
  // traversal counts as interacting (its mode, else the interaction element).
  static SbBool getBooleanFieldValue(SoState* state, const SoSFBool* field);
  static SbBool getBooleanFieldValue(SoState* state, const SoSFBool& field) { return getBooleanFieldValue(state, &field); }
  static int getEnumFieldValue(SoState* state, const SoSFEnum* field);
  static int getEnumFieldValue(SoState* state, const SoSFEnum& field) { return getEnumFieldValue(state, &field); }
  // For SoSFFloat, SoSFDouble, SoSFInt32, SoSFShort, SoSFUInt32 and SoSFUShort fields.
  static float getScalarFieldValue(SoState* state, const SoField* field);
  static float getScalarFieldValue(SoState* state, const SoField& field) { return getScalarFieldValue(state, &field); }
  // Whether a node gives the scalar field a range.
  static SbBool isBounded(SoState* state, const SoField* field);
  static SbBool isBounded(SoState* state, const SoField& field) { return isBounded(state, &field); }
  // Whether the traversal counts as interacting for the settings of the last node.
  static SbBool isInteractive(SoState* state);
};

#pragma once
#include <Quillon/elements/SoValueElement.h>

class SoShadowGroup;

struct SoShadowGroupValue
{
  SoShadowGroup* group = nullptr;
  int pass = 2; // SoShadowGroupElement::NO_SHADOW
};

// The shadow group around the traversal and the shadow pass being drawn.
class SoShadowGroupElement : public SoReplacedValueElementT<SoShadowGroupValue, SoShadowGroupElement>
{
  SO_ELEMENT_HEADER(SoShadowGroupElement)
public:
  enum ShadowPass
  {
    SHADOWMAP_PASS = 0,
    LIGHTING_PASS = 1,
    NO_SHADOW = 2
  };
  SoShadowGroupElement() { SO_ELEMENT_CONSTRUCTOR(SoShadowGroupElement); }
  static void initClass();
  static void exitClass();
  static SoShadowGroupValue getDefault() { return SoShadowGroupValue(); }
  static void set(SoState* state, SoShadowGroup* group, ShadowPass pass);
  static SoShadowGroup* get(SoState* state) { return SoReplacedValueElementT::get(state).group; }
  static ShadowPass getPass(SoState* state) { return static_cast<ShadowPass>(SoReplacedValueElementT::get(state).pass); }
};

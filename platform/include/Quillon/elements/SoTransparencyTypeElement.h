#pragma once
#include <Quillon/elements/SoValueElement.h>

// How transparent objects are drawn (SoGLRenderAction::TransparencyType values); the render
// action sets its own type at the start, nodes may change it for their sub-graph.
class SoTransparencyTypeElement : public SoReplacedValueElementT<int, SoTransparencyTypeElement>
{
  SO_ELEMENT_HEADER(SoTransparencyTypeElement)
public:
  SoTransparencyTypeElement() { SO_ELEMENT_CONSTRUCTOR(SoTransparencyTypeElement); }
  static void initClass();
  static void exitClass();
  static int getDefault() { return 1; }
  using SoReplacedValueElementT<int, SoTransparencyTypeElement>::get;
  using SoReplacedValueElementT<int, SoTransparencyTypeElement>::set;
  static void set(SoState* state, int type) { set(state, nullptr, type); }
};

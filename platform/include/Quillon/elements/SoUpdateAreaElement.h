#pragma once
#include <Quillon/SbVec2f.h>
#include <Quillon/elements/SoValueElement.h>

struct SoUpdateArea
{
  SbVec2f origin{0.f, 0.f}; // normalised viewport coordinates
  SbVec2f size{1.f, 1.f};
};

// Part of the viewport that is being redrawn; the whole viewport by default.
class SoUpdateAreaElement : public SoReplacedValueElementT<SoUpdateArea, SoUpdateAreaElement>
{
  SO_ELEMENT_HEADER(SoUpdateAreaElement)
public:
  SoUpdateAreaElement() { SO_ELEMENT_CONSTRUCTOR(SoUpdateAreaElement); }
  static void initClass();
  static void exitClass();
  static SoUpdateArea getDefault() { return SoUpdateArea(); }
  using SoReplacedValueElementT<SoUpdateArea, SoUpdateAreaElement>::get;
  using SoReplacedValueElementT<SoUpdateArea, SoUpdateAreaElement>::set;
  static void set(SoState* state, const SbVec2f& origin, const SbVec2f& size)
  {
    SoUpdateArea area;
    area.origin = origin;
    area.size = size;
    set(state, nullptr, area);
  }
  // FALSE when the area is the whole viewport.
  static SbBool get(SoState* state, SbVec2f& origin, SbVec2f& size)
  {
    const SoUpdateArea& area = get(state);
    origin = area.origin;
    size = area.size;
    return area.origin != SbVec2f(0.f, 0.f) || area.size != SbVec2f(1.f, 1.f);
  }
};

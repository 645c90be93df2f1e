#pragma once
#include <Quillon/elements/SoValueElement.h>

// Tessellation complexity in 0..1.
class SoComplexityElement : public SoReplacedValueElementT<float, SoComplexityElement>
{
  SO_ELEMENT_HEADER(SoComplexityElement)
public:
  SoComplexityElement() { SO_ELEMENT_CONSTRUCTOR(SoComplexityElement); }
  static void initClass();
  static void exitClass();
  static float getDefault() { return 0.5f; }
};

// Object-space, screen-space or bounding-box complexity.
class SoComplexityTypeElement : public SoReplacedValueElementT<int, SoComplexityTypeElement>
{
  SO_ELEMENT_HEADER(SoComplexityTypeElement)
public:
  enum Type
  {
    OBJECT_SPACE,
    SCREEN_SPACE,
    BOUNDING_BOX
  };
  SoComplexityTypeElement() { SO_ELEMENT_CONSTRUCTOR(SoComplexityTypeElement); }
  static void initClass();
  static void exitClass();
  static int getDefault() { return OBJECT_SPACE; }
};

#pragma once
#include <Quillon/SbVec3f.h>
#include <Quillon/elements/SoReplacedElement.h>

// Current coordinates: a pointer into the setting node's field, not a copy.
class SoCoordinateElement : public SoReplacedElement
{
  SO_ELEMENT_HEADER(SoCoordinateElement)
public:
  SoCoordinateElement() { SO_ELEMENT_CONSTRUCTOR(SoCoordinateElement); }
  static void initClass();
  static void exitClass();
  void init(SoState* state) override;
  void push(SoState* state) override;

  static void set3(SoState* state, SoNode* node, int32_t numCoords, const SbVec3f* coords);
  static const SoCoordinateElement* getInstance(SoState* state);
  int32_t getNum() const { return m_num; }
  const SbVec3f& get3(int index) const;
  static SbVec3f getDefault3() { return SbVec3f(0.f, 0.f, 0.f); }

private:
  int32_t m_num = 1;
  const SbVec3f* m_coords = nullptr;
};

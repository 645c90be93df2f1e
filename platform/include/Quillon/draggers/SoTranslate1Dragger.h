#pragma once
#include <Quillon/draggers/SoDragger.h>
#include <Quillon/fields/SoSFVec3f.h>

// Dragger that moves along its x axis: `translation` changes by the distance the pointer
// travels along that axis (in local space). Part "translator": its geometry, a bar along x.
class SoTranslate1Dragger : public SoDragger
{
  SO_KIT_HEADER(SoTranslate1Dragger)
  SO_KIT_CATALOG_ENTRY_HEADER(translator)

public:
  SoSFVec3f translation;

  SoTranslate1Dragger();
  static void initClass();
  static void exitClass();
  SbMatrix getMotionMatrix() const override;

protected:
  ~SoTranslate1Dragger() override = default;
  void dragStart() override;
  void drag() override;

private:
  SbVec3f m_startTranslation{0.f, 0.f, 0.f};
};

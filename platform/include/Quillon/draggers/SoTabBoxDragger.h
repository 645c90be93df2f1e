#pragma once
#include <Quillon/draggers/SoDragger.h>
#include <Quillon/fields/SoSFVec3f.h>

// Box from -1 to 1 on each axis, under `scaleFactor` then `translation`. Dragging a face moves
// the box in the face's plane; dragging near a face's edge (a tab) scales the box along the
// axes of that edge, the opposite side staying in place. Parts: "boxGeom" (the outline drawn)
// and "faces" (what is picked).
class SoTabBoxDragger : public SoDragger
{
  SO_KIT_HEADER(SoTabBoxDragger)
  SO_KIT_CATALOG_ENTRY_HEADER(faces)
  SO_KIT_CATALOG_ENTRY_HEADER(boxGeom)

public:
  enum State
  {
    INACTIVE = 0,
    TRANSLATING = 1,
    SCALING = 2
  };
  SoSFVec3f translation;
  SoSFVec3f scaleFactor;

  SoTabBoxDragger();
  static void initClass();
  static void exitClass();
  SbMatrix getMotionMatrix() const override;
  State getCurrentState() const { return m_state; }
  // Tabs keep their size on screen in the toolkit; here they are the outer quarter of a face.
  void adjustScaleTabSize() {}

protected:
  ~SoTabBoxDragger() override = default;
  void dragStart() override;
  void drag() override;
  void dragFinish() override;

private:
  State m_state = INACTIVE;
  int m_faceAxis = 2;
  SbVec3f m_scaleSides{0.f, 0.f, 0.f}; // per axis: -1 or 1 for a scaled side, 0 otherwise
  SbVec3f m_startTranslation{0.f, 0.f, 0.f};
  SbVec3f m_startScale{1.f, 1.f, 1.f};
};

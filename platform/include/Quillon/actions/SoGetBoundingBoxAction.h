#pragma once
#include <Quillon/SbBox3f.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/SbXfBox3f.h>
#include <Quillon/actions/SoSubAction.h>

// Bounding box of a scene in world space (or camera space), and its center.
class SoGetBoundingBoxAction : public SoAction
{
  SO_ACTION_HEADER(SoGetBoundingBoxAction)
public:
  enum ResetType
  {
    TRANSFORM = 0x01,
    BBOX = 0x02,
    ALL = 0x03
  };

  explicit SoGetBoundingBoxAction(const SbViewportRegion& viewportRegion);
  static void initClass();
  static void exitClass();

  void setViewportRegion(const SbViewportRegion& region) { m_viewport = region; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }
  SbBox3f getBoundingBox() const { return m_box; }
  SbXfBox3f& getXfBoundingBox();
  const SbVec3f& getCenter() const;
  void setInCameraSpace(SbBool flag) { m_cameraSpace = flag != 0; }
  SbBool isInCameraSpace() const { return m_cameraSpace; }

  // Called by nodes: an object-space box under the current model matrix.
  void extendBy(const SbBox3f& box);
  void extendBy(const SbXfBox3f& box);
  void setCenter(const SbVec3f& center, SbBool transformCenter);
  SbBool isCenterSet() const { return m_numCenters > 0; }
  // Forgets the box gathered so far (SoResetTransform).
  void resetBoundingBox() { m_box.makeEmpty(); }
  void resetCenter()
  {
    m_numCenters = 0;
    m_centerSum = SbVec3f(0.f, 0.f, 0.f);
  }

  // What the traversal gathered so far; taken (the action starts again from nothing) while a
  // sub-graph is measured alone, then given back.
  struct Gathered
  {
    SbBox3f box;
    SbVec3f centerSum{0.f, 0.f, 0.f};
    int numCenters = 0;
  };
  Gathered takeGathered()
  {
    Gathered g{m_box, m_centerSum, m_numCenters};
    m_box.makeEmpty();
    resetCenter();
    return g;
  }
  void restoreGathered(const Gathered& g)
  {
    m_box = g.box;
    m_centerSum = g.centerSum;
    m_numCenters = g.numCenters;
  }

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  SbBox3f m_box;
  SbXfBox3f m_xfBox;
  SbVec3f m_centerSum;
  mutable SbVec3f m_center;
  int m_numCenters = 0;
  bool m_cameraSpace = false;
};

#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

// Base of picking traversals.
class SoPickAction : public SoAction
{
  SO_ACTION_HEADER(SoPickAction)
public:
  static void initClass();
  static void exitClass();
  void setViewportRegion(const SbViewportRegion& region) { m_viewport = region; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }
  void enableCulling(SbBool flag) { m_culling = flag != 0; }
  SbBool isCullingEnabled() const { return m_culling; }

protected:
  explicit SoPickAction(const SbViewportRegion& viewportRegion);
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  bool m_culling = true;
};

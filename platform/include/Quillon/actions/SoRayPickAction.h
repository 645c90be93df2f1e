#pragma once
#include <Quillon/SbLine.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2s.h>
#include <Quillon/SoPickedPoint.h>
#include <Quillon/actions/SoPickAction.h>
#include <vector>

// Picks along a ray: from a viewport point through the current camera, or a world-space ray.
class SoRayPickAction : public SoPickAction
{
  SO_ACTION_HEADER(SoRayPickAction)
public:
  explicit SoRayPickAction(const SbViewportRegion& viewportRegion);
  ~SoRayPickAction() override;
  static void initClass();
  static void exitClass();

  void setPoint(const SbVec2s& viewportPoint);
  void setNormalizedPoint(const SbVec2f& normPoint);
  void setRadius(float radiusInPixels) { m_radius = radiusInPixels; }
  // World-space ray; distances bound the picked part (0 / -1: unbounded).
  void setRay(const SbVec3f& start, const SbVec3f& direction, float nearDistance = -1.f, float farDistance = -1.f);
  void setPickAll(SbBool flag) { m_pickAll = flag != 0; }
  SbBool isPickAll() const { return m_pickAll; }

  // Points sorted from the ray start.
  const std::vector<SoPickedPoint*>& getPickedPointList() const { return m_picked; }
  SoPickedPoint* getPickedPoint(int index = 0) const;
  SoPickedPoint* getUnsortedPickedPoint(int index) const { return getPickedPoint(index); }

  // Used by cameras and shapes.
  void computeWorldSpaceRay();
  void setObjectSpace();
  const SbLine& getLine() const { return m_objectLine; }
  const SbLine& getWorldLine() const { return m_worldLine; }
  // Intersection of the object-space ray with a triangle; fills the point and barycentrics.
  SbBool intersect(const SbVec3f& v0, const SbVec3f& v1, const SbVec3f& v2, SbVec3f& intersection,
                   SbVec3f& barycentric, SbBool& front) const;
  SbBool isBetweenPlanes(const SbVec3f& objectPoint) const;
  // Records an intersection at an object-space point; null when outside the near/far range.
  SoPickedPoint* addIntersection(const SbVec3f& objectPoint);

protected:
  void beginTraversal(SoNode* node) override;

private:
  void clearPicked();
  enum class Source
  {
    VIEWPORT_POINT,
    NORMALIZED_POINT,
    WORLD_RAY
  };
  Source m_source = Source::VIEWPORT_POINT;
  SbVec2s m_point;
  SbVec2f m_normPoint;
  float m_radius = 5.f;
  SbLine m_worldLine;
  SbLine m_objectLine;
  float m_near = -1.f;
  float m_far = -1.f;
  bool m_pickAll = false;
  bool m_haveWorldRay = false;
  std::vector<SoPickedPoint*> m_picked;
};

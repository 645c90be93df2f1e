#pragma once
#include <Quillon/SbVec3f.h>
#include <memory>

class SoDetail;
class SoPath;

// An intersection found by a pick: world and object points, the path to the shape, its detail.
class SoPickedPoint
{
public:
  SoPickedPoint(const SoPath* path, const SbVec3f& worldPoint, const SbVec3f& objectPoint);
  SoPickedPoint(const SoPickedPoint& other);
  SoPickedPoint& operator=(const SoPickedPoint&) = delete;
  ~SoPickedPoint();
  SoPickedPoint* copy() const { return new SoPickedPoint(*this); }

  const SbVec3f& getPoint() const { return m_point; }
  const SbVec3f& getNormal() const { return m_normal; }
  const SbVec3f& getObjectPoint() const { return m_objectPoint; }
  const SbVec3f& getObjectNormal() const { return m_objectNormal; }
  SoPath* getPath() const { return m_path; }
  const SoDetail* getDetail() const { return m_detail.get(); }

  void setNormal(const SbVec3f& worldNormal, const SbVec3f& objectNormal)
  {
    m_normal = worldNormal;
    m_objectNormal = objectNormal;
  }
  void setDetail(SoDetail* detail); // takes ownership

private:
  SbVec3f m_point;
  SbVec3f m_normal{0.f, 0.f, 1.f};
  SbVec3f m_objectPoint;
  SbVec3f m_objectNormal{0.f, 0.f, 1.f};
  SoPath* m_path;
  std::unique_ptr<SoDetail> m_detail;
};

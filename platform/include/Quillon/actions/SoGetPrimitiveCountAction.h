#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

// Counts the primitives that shapes generate.
class SoGetPrimitiveCountAction : public SoAction
{
  SO_ACTION_HEADER(SoGetPrimitiveCountAction)
public:
  SoGetPrimitiveCountAction();
  explicit SoGetPrimitiveCountAction(const SbViewportRegion& viewportRegion);
  static void initClass();
  static void exitClass();

  int64_t getTriangleCount() const { return m_triangles; }
  int64_t getLineCount() const { return m_lines; }
  int64_t getPointCount() const { return m_points; }
  int64_t getTextCount() const { return m_texts; }
  void addNumTriangles(int64_t num) { m_triangles += num; }
  void addNumLines(int64_t num) { m_lines += num; }
  void addNumPoints(int64_t num) { m_points += num; }
  void incNumText() { ++m_texts; }

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  int64_t m_triangles = 0;
  int64_t m_lines = 0;
  int64_t m_points = 0;
  int64_t m_texts = 0;
};

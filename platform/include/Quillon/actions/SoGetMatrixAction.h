#pragma once
#include <Quillon/SbMatrix.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

// Accumulated transform of a path (usually applied to a path): nodes multiply into getMatrix().
class SoGetMatrixAction : public SoAction
{
  SO_ACTION_HEADER(SoGetMatrixAction)
public:
  explicit SoGetMatrixAction(const SbViewportRegion& viewportRegion = SbViewportRegion());
  static void initClass();
  static void exitClass();

  SbMatrix& getMatrix() { return m_matrix; }
  SbMatrix& getInverse() { return m_inverse; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }
  // Used by transform nodes: adds a transform below the current ones.
  void mult(const SbMatrix& matrix);

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  SbMatrix m_matrix;
  SbMatrix m_inverse;
};

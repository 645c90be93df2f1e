#pragma once
#include <Quillon/SbMatrix.h>
#include <Quillon/SbRotation.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/elements/SoReplacedElement.h>

// Object-to-world matrix, accumulated by the transform nodes.
class SoModelMatrixElement : public SoAccumulatedElement
{
  SO_ELEMENT_HEADER(SoModelMatrixElement)
public:
  SoModelMatrixElement();
  static void initClass();
  static void exitClass();
  void init(SoState* state) override;
  void push(SoState* state) override;

  static void makeIdentity(SoState* state, SoNode* node);
  static void set(SoState* state, SoNode* node, const SbMatrix& matrix);
  static void mult(SoState* state, SoNode* node, const SbMatrix& matrix);
  static void translateBy(SoState* state, SoNode* node, const SbVec3f& translation);
  static void rotateBy(SoState* state, SoNode* node, const SbRotation& rotation);
  static void scaleBy(SoState* state, SoNode* node, const SbVec3f& scaleFactor);
  static const SbMatrix& get(SoState* state);
  static const SbMatrix& get(SoState* state, SbBool& isIdentity);
  // Model matrix times the view-volume matrix: object space to clip space.
  static const SbMatrix& getCombinedCullMatrix(SoState* state);

private:
  static SoModelMatrixElement* getWritable(SoState* state, SoNode* node);
  SbMatrix m_matrix;
  SbMatrix m_cullMatrix;
  bool m_isIdentity = true;
};

#include <Quillon/elements/SoComplexityElement.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoViewElements.h>

SO_ELEMENT_SOURCE(SoModelMatrixElement)
SO_ELEMENT_SOURCE(SoViewingMatrixElement)
SO_ELEMENT_SOURCE(SoProjectionMatrixElement)
SO_ELEMENT_SOURCE(SoViewVolumeElement)
SO_ELEMENT_SOURCE(SoViewportRegionElement)
SO_ELEMENT_SOURCE(SoComplexityElement)
SO_ELEMENT_SOURCE(SoComplexityTypeElement)
SO_ELEMENT_SOURCE(SoCoordinateElement)

#define QLN_ELEMENT_CLASS_FUNCTIONS(className, parentClass)                                                            \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (classTypeId.isBad())                                                                                           \
      SO_ELEMENT_INIT_CLASS(className, parentClass);                                                                   \
  }                                                                                                                    \
  void className::exitClass() { SO_ELEMENT_EXIT_CLASS(className); }

QLN_ELEMENT_CLASS_FUNCTIONS(SoModelMatrixElement, SoAccumulatedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoViewingMatrixElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoProjectionMatrixElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoViewVolumeElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoViewportRegionElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoComplexityElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoComplexityTypeElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoCoordinateElement, SoReplacedElement)

// Model matrix.

SoModelMatrixElement::SoModelMatrixElement()
{
  SO_ELEMENT_CONSTRUCTOR(SoModelMatrixElement);
}

void SoModelMatrixElement::init(SoState* state)
{
  SoAccumulatedElement::init(state);
  m_matrix.makeIdentity();
  m_isIdentity = true;
}

void SoModelMatrixElement::push(SoState* state)
{
  SoAccumulatedElement::push(state);
  const auto* below = static_cast<const SoModelMatrixElement*>(getNextInStack());
  m_matrix = below->m_matrix;
  m_isIdentity = below->m_isIdentity;
}

SoModelMatrixElement* SoModelMatrixElement::getWritable(SoState* state, SoNode* node)
{
  auto* element = static_cast<SoModelMatrixElement*>(state->getElement(classStackIndex));
  if (element)
    element->addNodeId(node);
  return element;
}

void SoModelMatrixElement::makeIdentity(SoState* state, SoNode* node)
{
  if (auto* e = getWritable(state, node))
  {
    e->clearNodeIds();
    e->addNodeId(node);
    e->m_matrix.makeIdentity();
    e->m_isIdentity = true;
  }
}

void SoModelMatrixElement::set(SoState* state, SoNode* node, const SbMatrix& matrix)
{
  if (auto* e = getWritable(state, node))
  {
    e->clearNodeIds();
    e->addNodeId(node);
    e->m_matrix = matrix;
    e->m_isIdentity = matrix == SbMatrix::identity();
  }
}

void SoModelMatrixElement::mult(SoState* state, SoNode* node, const SbMatrix& matrix)
{
  // Row-vector convention: the new transform applies first, then the accumulated one.
  if (auto* e = getWritable(state, node))
  {
    e->m_matrix.multLeft(matrix);
    e->m_isIdentity = e->m_isIdentity && matrix == SbMatrix::identity();
  }
}

void SoModelMatrixElement::translateBy(SoState* state, SoNode* node, const SbVec3f& translation)
{
  SbMatrix m;
  m.setTranslate(translation);
  mult(state, node, m);
}

void SoModelMatrixElement::rotateBy(SoState* state, SoNode* node, const SbRotation& rotation)
{
  SbMatrix m;
  m.setRotate(rotation);
  mult(state, node, m);
}

void SoModelMatrixElement::scaleBy(SoState* state, SoNode* node, const SbVec3f& scaleFactor)
{
  SbMatrix m;
  m.setScale(scaleFactor);
  mult(state, node, m);
}

const SbMatrix& SoModelMatrixElement::get(SoState* state)
{
  SbBool isIdentity;
  return get(state, isIdentity);
}

const SbMatrix& SoModelMatrixElement::get(SoState* state, SbBool& isIdentity)
{
  static const SbMatrix identity = SbMatrix::identity();
  const auto* e = static_cast<const SoModelMatrixElement*>(state->getConstElement(classStackIndex));
  isIdentity = e ? e->m_isIdentity : TRUE;
  return e ? e->m_matrix : identity;
}

const SbMatrix& SoModelMatrixElement::getCombinedCullMatrix(SoState* state)
{
  static thread_local SbMatrix fallback;
  auto* e = static_cast<SoModelMatrixElement*>(state->getElementNoPush(classStackIndex));
  SbMatrix& target = e ? e->m_cullMatrix : fallback;
  target = get(state);
  if (state->isElementEnabled(SoViewVolumeElement::getClassStackIndex()))
    target.multRight(SoViewVolumeElement::get(state).getMatrix());
  return target;
}

// View volume.

SbViewVolume SoViewVolumeElement::getDefault()
{
  SbViewVolume volume;
  volume.ortho(-1.f, 1.f, -1.f, 1.f, 1.f, 10.f);
  return volume;
}

SbVec3f SoViewVolumeElement::getEyePosObjectSpace(SoState* state)
{
  const SbViewVolume& volume = get(state);
  SbVec3f eye = volume.getProjectionPoint();
  if (volume.getProjectionType() == SbViewVolume::ORTHOGRAPHIC)
    eye = eye - volume.getProjectionDirection() * 1e6f; // far behind the near plane
  SbVec3f local;
  SoModelMatrixElement::get(state).inverse().multVecMatrix(eye, local);
  return local;
}

// Coordinates.

void SoCoordinateElement::init(SoState* state)
{
  SoReplacedElement::init(state);
  static const SbVec3f origin(0.f, 0.f, 0.f);
  m_num = 1;
  m_coords = &origin;
}

void SoCoordinateElement::push(SoState* state)
{
  SoReplacedElement::push(state);
  const auto* below = static_cast<const SoCoordinateElement*>(getNextInStack());
  m_num = below->m_num;
  m_coords = below->m_coords;
}

void SoCoordinateElement::set3(SoState* state, SoNode* node, int32_t numCoords, const SbVec3f* coords)
{
  auto* e = static_cast<SoCoordinateElement*>(getElement(state, classStackIndex, node));
  if (!e)
    return;
  e->m_num = numCoords;
  e->m_coords = coords;
}

const SoCoordinateElement* SoCoordinateElement::getInstance(SoState* state)
{
  return static_cast<const SoCoordinateElement*>(state->getConstElement(classStackIndex));
}

const SbVec3f& SoCoordinateElement::get3(int index) const
{
  static const SbVec3f origin(0.f, 0.f, 0.f);
  return index >= 0 && index < m_num ? m_coords[index] : origin;
}

// Property elements.
#include <Quillon/elements/SoPropertyElements.h>

SO_ELEMENT_SOURCE(SoPickStyleElement)
SO_ELEMENT_SOURCE(SoDrawStyleElement)
SO_ELEMENT_SOURCE(SoLightModelElement)
SO_ELEMENT_SOURCE(SoMaterialBindingElement)
SO_ELEMENT_SOURCE(SoSwitchElement)
SO_ELEMENT_SOURCE(SoFontNameElement)
SO_ELEMENT_SOURCE(SoFontSizeElement)
SO_ELEMENT_SOURCE(SoMaterialElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoPickStyleElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoDrawStyleElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoLightModelElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoMaterialBindingElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoSwitchElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoFontNameElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoFontSizeElement, SoReplacedElement)
QLN_ELEMENT_CLASS_FUNCTIONS(SoMaterialElement, SoReplacedElement)

#include <Quillon/SoOutput.h>
#include <Quillon/SoPickedPoint.h>
#include <Quillon/SoRef.h>
#include <Quillon/events/SoEvent.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoTraversalPass.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/details/SoDetail.h>
#include <Quillon/elements/SoComplexityElement.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoInteractionElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoTransparencyTypeElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/misc/SoCache.h>
#include <Quillon/misc/SoGLTextureUnitManager.h>

#include "../draw/SoGLShapeDrawer.h"
#include <Quillon/nodes/SoNode.h>
#include <Quillon/nodes/SoShape.h>

#include <algorithm>
#include <cmath>

SO_ACTION_SOURCE(SoGLRenderAction)
SO_ACTION_SOURCE(SoCallbackAction)
SO_ACTION_SOURCE(SoGetBoundingBoxAction)
SO_ACTION_SOURCE(SoGetMatrixAction)
SO_ACTION_SOURCE(SoSearchAction)
SO_ACTION_SOURCE(SoPickAction)
SO_ACTION_SOURCE(SoRayPickAction)
SO_ACTION_SOURCE(SoWriteAction)
SO_ACTION_SOURCE(SoGetPrimitiveCountAction)
SO_ACTION_SOURCE(SoHandleEventAction)

namespace
{
// Elements that every geometric traversal carries.
template <class Action>
void enableGeometryElements()
{
  Action::enableElement(SoModelMatrixElement::getClassTypeId(), SoModelMatrixElement::getClassStackIndex());
  Action::enableElement(SoViewingMatrixElement::getClassTypeId(), SoViewingMatrixElement::getClassStackIndex());
  Action::enableElement(SoProjectionMatrixElement::getClassTypeId(),
                        SoProjectionMatrixElement::getClassStackIndex());
  Action::enableElement(SoViewVolumeElement::getClassTypeId(), SoViewVolumeElement::getClassStackIndex());
  Action::enableElement(SoViewportRegionElement::getClassTypeId(), SoViewportRegionElement::getClassStackIndex());
  Action::enableElement(SoComplexityElement::getClassTypeId(), SoComplexityElement::getClassStackIndex());
  Action::enableElement(SoComplexityTypeElement::getClassTypeId(), SoComplexityTypeElement::getClassStackIndex());
  Action::enableElement(SoCoordinateElement::getClassTypeId(), SoCoordinateElement::getClassStackIndex());
  Action::enableElement(SoCacheElement::getClassTypeId(), SoCacheElement::getClassStackIndex());
  Action::enableElement(SoPickStyleElement::getClassTypeId(), SoPickStyleElement::getClassStackIndex());
  Action::enableElement(SoDrawStyleElement::getClassTypeId(), SoDrawStyleElement::getClassStackIndex());
  Action::enableElement(SoLightModelElement::getClassTypeId(), SoLightModelElement::getClassStackIndex());
  Action::enableElement(SoMaterialBindingElement::getClassTypeId(), SoMaterialBindingElement::getClassStackIndex());
  Action::enableElement(SoSwitchElement::getClassTypeId(), SoSwitchElement::getClassStackIndex());
  Action::enableElement(SoFontNameElement::getClassTypeId(), SoFontNameElement::getClassStackIndex());
  Action::enableElement(SoFontSizeElement::getClassTypeId(), SoFontSizeElement::getClassStackIndex());
  Action::enableElement(SoMaterialElement::getClassTypeId(), SoMaterialElement::getClassStackIndex());
}

// Elements of the drawing state, carried by the render and callback traversals.
template <class Action>
void enableDrawElements()
{
#define QLN_ENABLE(element) Action::enableElement(element::getClassTypeId(), element::getClassStackIndex())
  QLN_ENABLE(SoDepthBufferElement);
  QLN_ENABLE(SoBlendElement);
  QLN_ENABLE(SoAlphaTestElement);
  QLN_ENABLE(SoColorMaskElement);
  QLN_ENABLE(SoPolygonOffsetElement);
  QLN_ENABLE(SoShapeHintsElement);
  QLN_ENABLE(SoCreaseAngleElement);
  QLN_ENABLE(SoLogicOperationElement);
  QLN_ENABLE(SoClipPlaneElement);
  QLN_ENABLE(SoLightElement);
  QLN_ENABLE(SoGLCacheContextElement);
  QLN_ENABLE(SoTextureQualityElement);
  QLN_ENABLE(SoTextureUnitElement);
  QLN_ENABLE(SoTextureImageElement);
  QLN_ENABLE(SoTextureEnabledElement);
  QLN_ENABLE(SoTexGenElement);
  QLN_ENABLE(SoTextureCoordinateElement);
  QLN_ENABLE(SoDiffuseColorElement);
  QLN_ENABLE(SoShapeStyleElement);
  QLN_ENABLE(SoColorOverrideElement);
  QLN_ENABLE(SoNormalElement);
  QLN_ENABLE(SoInteractionElement);
  QLN_ENABLE(SoInteractiveComplexityElement);
  QLN_ENABLE(SoShaderProgramElement);
  QLN_ENABLE(SoUniformShaderParameterElement);
#undef QLN_ENABLE
}
} // namespace

void SoAction::initClasses()
{
  SoAction::initClass();
  SoGLRenderAction::initClass();
  enableDrawElements<SoGLRenderAction>();
  SoCallbackAction::initClass();
  enableDrawElements<SoCallbackAction>();
  SoGetBoundingBoxAction::initClass();
  SoGetBoundingBoxAction::enableElement(SoBBoxTypeElement::getClassTypeId(), SoBBoxTypeElement::getClassStackIndex());
  SoGetBoundingBoxAction::enableElement(SoMaterialElement::getClassTypeId(), SoMaterialElement::getClassStackIndex());
  SoGetBoundingBoxAction::enableElement(SoDiffuseColorElement::getClassTypeId(),
                                        SoDiffuseColorElement::getClassStackIndex());
  SoGetMatrixAction::initClass();
  SoSearchAction::initClass();
  SoPickAction::initClass();
  SoRayPickAction::initClass();
  SoWriteAction::initClass();
  SoGetPrimitiveCountAction::initClass();
  SoHandleEventAction::initClass();
}

#define QLN_ACTION_CLASS_FUNCTIONS(className, parentClass, nodeMethod, withGeometry)                                   \
  void className::initClass()                                                                                          \
  {                                                                                                                    \
    if (!classTypeId.isBad())                                                                                          \
      return;                                                                                                          \
    SO_ACTION_INIT_CLASS(className, parentClass);                                                                      \
    if (withGeometry)                                                                                                  \
      enableGeometryElements<className>();                                                                             \
    if (nodeMethod)                                                                                                    \
      addMethod(SoNode::getClassTypeId(), nodeMethod);                                                                 \
  }                                                                                                                    \
  void className::exitClass() { SO_ACTION_EXIT_CLASS(className); }

QLN_ACTION_CLASS_FUNCTIONS(SoGLRenderAction, SoAction, &SoNode::GLRenderS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoCallbackAction, SoAction, &SoCallbackAction::callbackNodeS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoGetBoundingBoxAction, SoAction, &SoNode::getBoundingBoxS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoGetMatrixAction, SoAction, &SoNode::getMatrixS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoSearchAction, SoAction, &SoNode::searchS, false)
QLN_ACTION_CLASS_FUNCTIONS(SoPickAction, SoAction, &SoNode::pickS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoRayPickAction, SoPickAction, &SoNode::rayPickS, false)
QLN_ACTION_CLASS_FUNCTIONS(SoWriteAction, SoAction, &SoNode::writeS, false)
QLN_ACTION_CLASS_FUNCTIONS(SoGetPrimitiveCountAction, SoAction, &SoNode::getPrimitiveCountS, true)
QLN_ACTION_CLASS_FUNCTIONS(SoHandleEventAction, SoAction, &SoNode::handleEventS, true)

namespace
{
void setViewportElement(SoAction* action, SoNode* root, const SbViewportRegion& region)
{
  SoViewportRegionElement::set(action->getState(), region);
  (void)root;
}
} // namespace

// Render.

SoGLRenderAction::SoGLRenderAction(const SbViewportRegion& viewportRegion)
    : m_viewport(viewportRegion), m_logicalViewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoGLRenderAction);
}

SoGLRenderAction::~SoGLRenderAction() = default;

SoGLTextureUnitManager* SoGLRenderAction::getTextureUnitManager()
{
  if (!m_textureUnits)
    m_textureUnits.reset(new SoGLTextureUnitManager(quillon::draw::numTextureUnits()));
  return m_textureUnits.get();
}

SoMultiPassManager* SoGLRenderAction::getMultiPassManager()
{
  if (!m_passes)
    m_passes.reset(new SoMultiPassManager(this));
  return m_passes.get();
}

SbBool SoGLRenderAction::abortNow()
{
  if (hasTerminated())
    return TRUE;
  if (m_abortCallback == nullptr)
    return FALSE;
  switch (m_abortCallback(m_abortData))
  {
  case ABORT:
    setTerminated(TRUE);
    return TRUE;
  case PRUNE:
    return TRUE;
  case DELAY:
    if (!SoMultiPassElement::isPassOfType(getState(), SoTraversalPassMain::getClassTypeId()))
      return FALSE; // already in a later pass: draw now
    getMultiPassManager()->registerCurPath(SoTraversalPassOpaque::getClassTypeId());
    return TRUE;
  default:
    return FALSE;
  }
}

SbBool SoGLRenderAction::handleTransparency(SbBool isTransparent)
{
  if (!isTransparent)
    return FALSE;
  const int type = SoTransparencyTypeElement::get(getState());
  if (type != OPAQUE_FIRST && type != SORTED_OBJECT && type != SORTED_PIXEL)
    return FALSE;
  if (!SoMultiPassElement::isPassOfType(getState(), SoTraversalPassMain::getClassTypeId()))
    return FALSE;
  getMultiPassManager()->registerCurPath(SoTraversalPassTransparent::getClassTypeId());
  return TRUE;
}

void SoGLRenderAction::beginTraversal(SoNode* node)
{
  if (m_inPasses)
  {
    // A later pass applies its paths with the frame already set up.
    traverse(node);
    return;
  }
  setViewportElement(this, node, m_viewport);
  SoGLCacheContextElement::set(getState(), static_cast<int>(m_cacheContext));
  if (!quillon::draw::beginFrame(m_viewport))
  {
    SoDebugError::postOnce("SoGLRenderAction::apply", "no current OpenGL context: nothing is drawn");
    return;
  }
  if (m_transparency == SORTED_PIXEL)
    SoDebugError::postWarning("SoGLRenderAction::apply",
                              "Depth peeling is not supported: SORTED_PIXEL transparency falls back to sorted blending");
  SoTransparencyTypeElement::set(getState(), static_cast<int>(m_transparency));
  SoMultiPassManager* passes = getMultiPassManager();
  passes->clearRegisteredPaths();
  SoMultiPassElement::set(getState(), passes->getMainPass());
  traverse(node);
  if (!hasTerminated())
  {
    m_inPasses = true;
    passes->applyPasses();
    m_inPasses = false;
  }
  passes->clearRegisteredPaths();
  SoMultiPassElement::set(getState(), nullptr);
  quillon::draw::endFrame();
}

// Callback.

SoCallbackAction::SoCallbackAction()
{
  SO_ACTION_CONSTRUCTOR(SoCallbackAction);
}

SoCallbackAction::SoCallbackAction(const SbViewportRegion& viewportRegion) : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoCallbackAction);
}

void SoCallbackAction::addPreCallback(SoType type, SoCallbackActionCB* cb, void* userData)
{
  m_pre.push_back({type, cb, userData});
}

void SoCallbackAction::addPostCallback(SoType type, SoCallbackActionCB* cb, void* userData)
{
  m_post.push_back({type, cb, userData});
}

void SoCallbackAction::addTriangleCallback(SoType type, SoTriangleCB* cb, void* userData)
{
  m_triangles.push_back({type, cb, userData});
}

void SoCallbackAction::addLineSegmentCallback(SoType type, SoLineSegmentCB* cb, void* userData)
{
  m_lines.push_back({type, cb, userData});
}

void SoCallbackAction::addPointCallback(SoType type, SoPointCB* cb, void* userData)
{
  m_points.push_back({type, cb, userData});
}

const SbMatrix& SoCallbackAction::getModelMatrix() { return SoModelMatrixElement::get(getState()); }
const SbViewVolume& SoCallbackAction::getViewVolume() { return SoViewVolumeElement::get(getState()); }
float SoCallbackAction::getComplexity() { return SoComplexityElement::get(getState()); }
int32_t SoCallbackAction::getNumCoordinates() { return SoCoordinateElement::getInstance(getState())->getNum(); }
const SbVec3f& SoCallbackAction::getCoordinate3(int index)
{
  return SoCoordinateElement::getInstance(getState())->get3(index);
}

void SoCallbackAction::getMaterial(SbColor& ambient, SbColor& diffuse, SbColor& specular, SbColor& emission,
                                   float& shininess, float& transparency, int materialIndex)
{
  (void)materialIndex;
  const SoMaterialValues& m = SoMaterialElement::get(getState());
  ambient = m.ambient;
  diffuse = m.diffuse;
  specular = m.specular;
  emission = m.emissive;
  shininess = m.shininess;
  transparency = m.transparency;
}

int SoCallbackAction::getLightModel() { return SoLightModelElement::get(getState()); }
int SoCallbackAction::getDrawStyle() { return SoDrawStyleElement::get(getState()); }
int SoCallbackAction::getMaterialBinding() { return SoMaterialBindingElement::get(getState()); }
const SbName& SoCallbackAction::getFontName() { return SoFontNameElement::get(getState()); }
float SoCallbackAction::getFontSize() { return SoFontSizeElement::get(getState()); }

void SoCallbackAction::invokePreCallbacks(const SoNode* node)
{
  m_response = CONTINUE;
  for (const auto& e : m_pre)
    if (node->isOfType(e.type))
    {
      Response r = e.cb(e.data, this, node);
      if (r == ABORT)
      {
        setTerminated(TRUE);
        m_response = ABORT;
        return;
      }
      if (r == PRUNE)
        m_response = PRUNE;
    }
}

void SoCallbackAction::invokePostCallbacks(const SoNode* node)
{
  for (const auto& e : m_post)
    if (node->isOfType(e.type) && e.cb(e.data, this, node) == ABORT)
    {
      setTerminated(TRUE);
      return;
    }
}

template <typename Entries, typename... Args>
static void invokeShapeCallbacks(const Entries& entries, const SoNode* shape, Args... args)
{
  for (const auto& e : entries)
    if (shape->isOfType(e.type))
      e.cb(e.data, args...);
}

void SoCallbackAction::invokeTriangleCallbacks(const SoShape* shape, const SoPrimitiveVertex* v1,
                                               const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3)
{
  invokeShapeCallbacks(m_triangles, static_cast<const SoNode*>(shape), this, v1, v2, v3);
}

void SoCallbackAction::invokeLineSegmentCallbacks(const SoShape* shape, const SoPrimitiveVertex* v1,
                                                  const SoPrimitiveVertex* v2)
{
  invokeShapeCallbacks(m_lines, static_cast<const SoNode*>(shape), this, v1, v2);
}

void SoCallbackAction::invokePointCallbacks(const SoShape* shape, const SoPrimitiveVertex* v)
{
  invokeShapeCallbacks(m_points, static_cast<const SoNode*>(shape), this, v);
}

SbBool SoCallbackAction::shouldGeneratePrimitives(const SoShape* shape) const
{
  const SoNode* node = static_cast<const SoNode*>(shape);
  for (const auto& e : m_triangles)
    if (node->isOfType(e.type))
      return TRUE;
  for (const auto& e : m_lines)
    if (node->isOfType(e.type))
      return TRUE;
  for (const auto& e : m_points)
    if (node->isOfType(e.type))
      return TRUE;
  return FALSE;
}

void SoCallbackAction::callbackNodeS(SoAction* action, SoNode* node)
{
  auto* cbAction = static_cast<SoCallbackAction*>(action);
  cbAction->invokePreCallbacks(node);
  if (cbAction->hasTerminated())
    return;
  if (cbAction->m_response != PRUNE)
    node->callback(cbAction);
  cbAction->m_response = CONTINUE;
  if (!cbAction->hasTerminated())
    cbAction->invokePostCallbacks(node);
}

void SoCallbackAction::beginTraversal(SoNode* node)
{
  setViewportElement(this, node, m_viewport);
  traverse(node);
}

// Bounding box.

SoGetBoundingBoxAction::SoGetBoundingBoxAction(const SbViewportRegion& viewportRegion) : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoGetBoundingBoxAction);
}

SbXfBox3f& SoGetBoundingBoxAction::getXfBoundingBox()
{
  m_xfBox = SbXfBox3f(m_box);
  return m_xfBox;
}

const SbVec3f& SoGetBoundingBoxAction::getCenter() const
{
  m_center = m_numCenters > 0 ? m_centerSum / static_cast<float>(m_numCenters) : m_box.getCenter();
  return m_center;
}

void SoGetBoundingBoxAction::extendBy(const SbBox3f& box)
{
  if (box.isEmpty())
    return;
  SbMatrix m = SoModelMatrixElement::get(getState());
  if (m_cameraSpace)
    m.multRight(SoViewingMatrixElement::get(getState()));
  SbBox3f world(box);
  world.transform(m);
  m_box.extendBy(world);
}

void SoGetBoundingBoxAction::extendBy(const SbXfBox3f& box)
{
  if (box.isEmpty())
    return;
  SbBox3f local(box.getMin(), box.getMax());
  SbMatrix m = box.getTransform();
  m.multRight(SoModelMatrixElement::get(getState()));
  if (m_cameraSpace)
    m.multRight(SoViewingMatrixElement::get(getState()));
  local.transform(m);
  m_box.extendBy(local);
}

void SoGetBoundingBoxAction::setCenter(const SbVec3f& center, SbBool transformCenter)
{
  SbVec3f c = center;
  if (transformCenter)
    SoModelMatrixElement::get(getState()).multVecMatrix(center, c);
  m_centerSum += c;
  ++m_numCenters;
}

void SoGetBoundingBoxAction::beginTraversal(SoNode* node)
{
  m_box.makeEmpty();
  resetCenter();
  setViewportElement(this, node, m_viewport);
  traverse(node);
}

// Matrix.

SoGetMatrixAction::SoGetMatrixAction(const SbViewportRegion& viewportRegion) : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoGetMatrixAction);
}

void SoGetMatrixAction::mult(const SbMatrix& matrix)
{
  m_matrix.multLeft(matrix);
  m_inverse.multRight(matrix.inverse());
}

void SoGetMatrixAction::beginTraversal(SoNode* node)
{
  m_matrix.makeIdentity();
  m_inverse.makeIdentity();
  setViewportElement(this, node, m_viewport);
  traverse(node);
}

// Search.

SoSearchAction::SoSearchAction()
{
  SO_ACTION_CONSTRUCTOR(SoSearchAction);
}

SoSearchAction::~SoSearchAction()
{
  setFoundPath(nullptr);
}

void SoSearchAction::setNode(SoNode* node)
{
  m_node = node;
  m_lookFor |= NODE;
}

void SoSearchAction::setType(SoType type, SbBool derivedIsOk)
{
  m_type = type;
  m_derivedIsOk = derivedIsOk != 0;
  m_lookFor |= TYPE;
}

void SoSearchAction::setName(const SbName& name)
{
  m_name = name;
  m_lookFor |= NAME;
}

void SoSearchAction::reset()
{
  m_lookFor = 0;
  m_interest = FIRST;
  m_node = nullptr;
  m_type = SoType::badType();
  m_derivedIsOk = true;
  m_name = SbName();
  m_searchingAll = false;
  setFoundPath(nullptr);
  m_paths.truncate(0);
}

void SoSearchAction::setFoundPath(SoPath* path)
{
  if (path)
    path->ref();
  if (m_path)
    m_path->unref();
  m_path = path;
}

void SoSearchAction::testNode(SoNode* node)
{
  if (m_lookFor == 0)
    return;
  if ((m_lookFor & NODE) && node != m_node)
    return;
  if ((m_lookFor & TYPE) && !(m_derivedIsOk ? node->isOfType(m_type) : node->getTypeId() == m_type))
    return;
  if ((m_lookFor & NAME) && node->getName() != m_name)
    return;
  SoPath* found = getCurPath()->copy();
  switch (m_interest)
  {
  case FIRST:
    setFoundPath(found);
    setTerminated(TRUE);
    break;
  case LAST:
    setFoundPath(found);
    break;
  case ALL:
    m_paths.append(found);
    break;
  }
}

void SoSearchAction::beginTraversal(SoNode* node)
{
  setFoundPath(nullptr);
  m_paths.truncate(0);
  traverse(node);
}

// Pick.

SoPickAction::SoPickAction(const SbViewportRegion& viewportRegion) : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoPickAction);
}

void SoPickAction::beginTraversal(SoNode* node)
{
  setViewportElement(this, node, m_viewport);
  traverse(node);
}

SoRayPickAction::SoRayPickAction(const SbViewportRegion& viewportRegion) : SoPickAction(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoRayPickAction);
}

SoRayPickAction::~SoRayPickAction()
{
  clearPicked();
}

void SoRayPickAction::clearPicked()
{
  for (SoPickedPoint* p : m_picked)
    delete p;
  m_picked.clear();
}

void SoRayPickAction::setPoint(const SbVec2s& viewportPoint)
{
  m_point = viewportPoint;
  m_source = Source::VIEWPORT_POINT;
}

void SoRayPickAction::setNormalizedPoint(const SbVec2f& normPoint)
{
  m_normPoint = normPoint;
  m_source = Source::NORMALIZED_POINT;
}

void SoRayPickAction::setRay(const SbVec3f& start, const SbVec3f& direction, float nearDistance, float farDistance)
{
  SbVec3f dir = direction;
  dir.normalize();
  m_worldLine.setPosDir(start, dir);
  m_near = nearDistance;
  m_far = farDistance;
  m_source = Source::WORLD_RAY;
}

SoPickedPoint* SoRayPickAction::getPickedPoint(int index) const
{
  return index >= 0 && index < static_cast<int>(m_picked.size()) ? m_picked[static_cast<size_t>(index)] : nullptr;
}

void SoRayPickAction::computeWorldSpaceRay()
{
  if (m_source == Source::WORLD_RAY)
  {
    m_haveWorldRay = true;
    return;
  }
  const SbViewportRegion& region = getViewportRegion();
  SbVec2f norm = m_normPoint;
  if (m_source == Source::VIEWPORT_POINT)
  {
    const SbVec2i32 origin = region.getViewportOriginPixels_i32();
    const SbVec2i32 size = region.getViewportSizePixels_i32();
    norm = SbVec2f(size[0] > 0 ? (m_point[0] - origin[0]) / float(size[0]) : 0.f,
                   size[1] > 0 ? (m_point[1] - origin[1]) / float(size[1]) : 0.f);
  }
  const SbViewVolume& volume = SoViewVolumeElement::get(getState());
  SbVec3f nearPoint, farPoint;
  volume.projectPointToLine(norm, nearPoint, farPoint);
  SbVec3f dir = farPoint - nearPoint;
  const float depth = dir.length();
  dir.normalize();
  m_worldLine.setPosDir(nearPoint, dir);
  m_near = 0.f;
  m_far = depth;
  m_haveWorldRay = true;
}

void SoRayPickAction::setObjectSpace()
{
  const SbMatrix inverse = SoModelMatrixElement::get(getState()).inverse();
  SbVec3f start, dir;
  inverse.multVecMatrix(m_worldLine.getPosition(), start);
  inverse.multDirMatrix(m_worldLine.getDirection(), dir);
  m_objectLine.setPosDir(start, dir);
}

SbBool SoRayPickAction::intersect(const SbVec3f& v0, const SbVec3f& v1, const SbVec3f& v2, SbVec3f& intersection,
                                  SbVec3f& barycentric, SbBool& front) const
{
  // Moller-Trumbore on the object-space ray.
  const SbVec3f& orig = m_objectLine.getPosition();
  const SbVec3f& dir = m_objectLine.getDirection();
  const SbVec3f e1 = v1 - v0;
  const SbVec3f e2 = v2 - v0;
  const SbVec3f p = dir.cross(e2);
  const float det = static_cast<float>(e1.dot(p));
  if (std::fabs(det) < 1e-12f)
    return FALSE;
  const float inv = 1.f / det;
  const SbVec3f t = orig - v0;
  const float u = static_cast<float>(t.dot(p)) * inv;
  if (u < 0.f || u > 1.f)
    return FALSE;
  const SbVec3f q = t.cross(e1);
  const float v = static_cast<float>(dir.dot(q)) * inv;
  if (v < 0.f || u + v > 1.f)
    return FALSE;
  const float dist = static_cast<float>(e2.dot(q)) * inv;
  if (dist < 0.f)
    return FALSE;
  intersection = orig + dir * dist;
  barycentric = SbVec3f(1.f - u - v, u, v);
  front = det > 0.f;
  return TRUE;
}

SbBool SoRayPickAction::isBetweenPlanes(const SbVec3f& objectPoint) const
{
  SbVec3f world;
  SoModelMatrixElement::get(const_cast<SoRayPickAction*>(this)->getState()).multVecMatrix(objectPoint, world);
  const float t = static_cast<float>((world - m_worldLine.getPosition()).dot(m_worldLine.getDirection()));
  if (t < 0.f)
    return FALSE;
  if (m_near >= 0.f && t < m_near)
    return FALSE;
  if (m_far > 0.f && t > m_far)
    return FALSE;
  return TRUE;
}

SoPickedPoint* SoRayPickAction::addIntersection(const SbVec3f& objectPoint)
{
  if (!isBetweenPlanes(objectPoint))
    return nullptr;
  SbVec3f world;
  SoModelMatrixElement::get(getState()).multVecMatrix(objectPoint, world);
  const auto distance = [this](const SoPickedPoint* p) {
    return (p->getPoint() - m_worldLine.getPosition()).dot(m_worldLine.getDirection());
  };
  const float t = static_cast<float>((world - m_worldLine.getPosition()).dot(m_worldLine.getDirection()));
  if (!m_pickAll && !m_picked.empty())
  {
    if (distance(m_picked.front()) <= t)
      return nullptr;
    clearPicked();
  }
  auto* point = new SoPickedPoint(getCurPath(), world, objectPoint);
  auto it = std::upper_bound(m_picked.begin(), m_picked.end(), t,
                             [&](float value, const SoPickedPoint* p) { return value < distance(p); });
  m_picked.insert(it, point);
  return point;
}

void SoRayPickAction::beginTraversal(SoNode* node)
{
  clearPicked();
  m_haveWorldRay = false;
  SoViewportRegionElement::set(getState(), getViewportRegion());
  // Without a camera in the scene the ray comes from the default view volume.
  computeWorldSpaceRay();
  traverse(node);
}

// Write.

SoWriteAction::SoWriteAction() : m_output(new SoOutput), m_ownsOutput(true)
{
  SO_ACTION_CONSTRUCTOR(SoWriteAction);
}

SoWriteAction::SoWriteAction(SoOutput* out) : m_output(out), m_ownsOutput(false)
{
  SO_ACTION_CONSTRUCTOR(SoWriteAction);
}

SoWriteAction::~SoWriteAction()
{
  if (m_ownsOutput)
    delete m_output;
}

void SoWriteAction::beginTraversal(SoNode* node)
{
  m_output->writeHeader();
  m_output->resetReferences();
  m_output->setStage(SoOutput::COUNT_REFS);
  traverse(node);
  m_output->setStage(SoOutput::WRITE);
  traverse(node);
  m_output->resetReferences();
}

// Primitive count.

SoGetPrimitiveCountAction::SoGetPrimitiveCountAction()
{
  SO_ACTION_CONSTRUCTOR(SoGetPrimitiveCountAction);
}

SoGetPrimitiveCountAction::SoGetPrimitiveCountAction(const SbViewportRegion& viewportRegion)
    : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoGetPrimitiveCountAction);
}

void SoGetPrimitiveCountAction::beginTraversal(SoNode* node)
{
  m_triangles = m_lines = m_points = m_texts = 0;
  setViewportElement(this, node, m_viewport);
  traverse(node);
}

// Events.

SoHandleEventAction::SoHandleEventAction(const SbViewportRegion& viewportRegion) : m_viewport(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoHandleEventAction);
}

SoHandleEventAction::~SoHandleEventAction()
{
  setGrabber(nullptr);
  setPickRoot(nullptr);
}

void SoHandleEventAction::setGrabber(SoNode* node)
{
  if (node != nullptr)
    node->ref();
  if (m_grabber != nullptr)
    m_grabber->unref();
  m_grabber = node;
}

void SoHandleEventAction::setPickRoot(SoNode* node)
{
  if (node != nullptr)
    node->ref();
  if (m_pickRoot != nullptr)
    m_pickRoot->unref();
  m_pickRoot = node;
}

const SoPickedPoint* SoHandleEventAction::getPickedPoint()
{
  SoNode* root = m_pickRoot != nullptr ? m_pickRoot : m_appliedRoot;
  if (m_event == nullptr || root == nullptr)
    return nullptr;
  if (!m_picked)
  {
    m_pickAction.reset(new SoRayPickAction(m_viewport));
    m_pickAction->setPoint(m_event->getPosition());
    m_pickAction->setRadius(m_pickRadius);
    m_pickAction->apply(root);
    m_picked = true;
  }
  return m_pickAction->getPickedPoint();
}

void SoHandleEventAction::beginTraversal(SoNode* node)
{
  setViewportElement(this, node, m_viewport);
  m_appliedRoot = node;
  m_picked = false;
  if (m_event == nullptr)
    return;
  // The grabber takes the event first; it goes on to the scene when the grabber leaves it.
  if (m_grabber != nullptr)
  {
    SoRef<SoNode> grabber = m_grabber;
    traverse(grabber.ptr());
    if (isHandled())
      return;
  }
  traverse(node);
}

// Picked points and details.

SoPickedPoint::SoPickedPoint(const SoPath* path, const SbVec3f& worldPoint, const SbVec3f& objectPoint)
    : m_point(worldPoint), m_objectPoint(objectPoint), m_path(path->copy())
{
  m_path->ref();
}

SoPickedPoint::SoPickedPoint(const SoPickedPoint& other)
    : m_point(other.m_point), m_normal(other.m_normal), m_objectPoint(other.m_objectPoint),
      m_objectNormal(other.m_objectNormal), m_path(other.m_path->copy()),
      m_detail(other.m_detail ? other.m_detail->copy() : nullptr)
{
  m_path->ref();
}

SoPickedPoint::~SoPickedPoint()
{
  m_path->unref();
}

void SoPickedPoint::setDetail(SoDetail* detail)
{
  m_detail.reset(detail);
}

SoType SoDetail::s_classTypeId;
SoType SoFaceDetail::s_classTypeId;

void SoDetail::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "SoDetail");
  SoFaceDetail::initClass();
}

void SoDetail::exitClass()
{
  SoFaceDetail::exitClass();
  SoType::removeType("SoDetail");
  s_classTypeId = SoType::badType();
}

void SoFaceDetail::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoDetail::getClassTypeId(), "SoFaceDetail");
}

void SoFaceDetail::exitClass()
{
  SoType::removeType("SoFaceDetail");
  s_classTypeId = SoType::badType();
}

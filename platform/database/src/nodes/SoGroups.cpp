#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoReadError.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/misc/SoCache.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSwitch.h>

#include "../io/SoSceneReader.h"

#include "SoNodeClassSource.h"

SO_NODE_SOURCE(SoGroup)
SO_NODE_SOURCE(SoSeparator)
SO_NODE_SOURCE(SoAnnotation)
SO_NODE_SOURCE(SoTransformSeparator)
SO_NODE_SOURCE(SoSwitch)

// Group.

QLN_NODE_CLASS_FUNCTIONS(SoGroup, SoNode, "Node")

SoGroup::SoGroup() : m_children(new SoChildList(this))
{
  SO_NODE_CONSTRUCTOR(SoGroup);
}

SoGroup::SoGroup(int numChildren) : SoGroup()
{
  (void)numChildren;
}

SoGroup::~SoGroup()
{
  delete m_children;
}

void SoGroup::addChild(SoNode* child)
{
  m_children->append(child);
}

void SoGroup::insertChild(SoNode* child, int newChildIndex)
{
  m_children->insert(child, newChildIndex);
}

SoNode* SoGroup::getChild(int index) const
{
  return index >= 0 && index < getNumChildren() ? (*m_children)[index] : nullptr;
}

int SoGroup::findChild(const SoNode* child) const
{
  return m_children->find(child);
}

void SoGroup::removeChild(int index)
{
  if (index < 0 || index >= getNumChildren())
  {
    SoDebugError::post("SoGroup::removeChild", "Index %d is out of range 0 - %d", index, getNumChildren() - 1);
    return;
  }
  m_children->remove(index);
}

void SoGroup::removeAllChildren()
{
  if (getNumChildren() == 0)
    return;
  m_children->truncate(0);
  startNotify();
}

void SoGroup::replaceChild(int index, SoNode* newChild)
{
  if (index < 0 || index >= getNumChildren())
  {
    SoDebugError::post("SoGroup::replaceChild", "Index %d is out of range 0 - %d", index, getNumChildren() - 1);
    return;
  }
  m_children->set(index, newChild);
}

void SoGroup::doAction(SoAction* action)
{
  quillon::traverseChildren(action, m_children);
}

void SoGroup::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoGroup::callback(SoCallbackAction* action) { doAction(action); }
void SoGroup::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoGroup::getMatrix(SoGetMatrixAction* action)
{
  // Only the part of the path leading down matters.
  quillon::traverseChildrenOnPath(action, m_children);
}
void SoGroup::handleEvent(SoHandleEventAction* action) { doAction(action); }
void SoGroup::pick(SoPickAction* action) { doAction(action); }
void SoGroup::rayPick(SoRayPickAction* action) { doAction(action); }
void SoGroup::getPrimitiveCount(SoGetPrimitiveCountAction* action) { doAction(action); }

void SoGroup::search(SoSearchAction* action)
{
  SoNode::search(action);
  if (!action->hasTerminated())
    doAction(action);
}

void SoGroup::write(SoWriteAction* action)
{
  SoOutput* out = action->getOutput();
  if (writeHeader(out, true))
    return;
  writeFields(action);
  for (int i = 0; i < getNumChildren(); ++i)
    action->traverse(getChild(i));
  writeFooter(out);
}

SbBool SoGroup::readInstance(SoInput* in, unsigned short flags)
{
  (void)flags;
  SbName unknown;
  if (const SoFieldData* data = getFieldData())
    if (!data->read(in, this, FALSE, unknown))
      return FALSE;
  if (!unknown.isEmpty())
    in->putBack(unknown.getString());
  return readChildren(in);
}

SbBool SoGroup::readChildren(SoInput* in)
{
  while (true)
  {
    char c;
    if (!in->read(c))
      return TRUE; // the caller reports the missing brace
    in->putBack(c);
    if (c == '}')
      return TRUE;
    SoNode* child = nullptr;
    if (!quillon::SoSceneReader::readNode(in, child))
      return FALSE;
    if (!child)
      return TRUE;
    addChild(child);
  }
}

// Separator.

QLN_NODE_CLASS_FUNCTIONS(SoSeparator, SoGroup, "Group")

SoSeparator::SoSeparator()
{
  construct();
}

SoSeparator::SoSeparator(int numChildren) : SoGroup(numChildren)
{
  construct();
}

void SoSeparator::construct()
{
  SO_NODE_CONSTRUCTOR(SoSeparator);
  SO_NODE_ADD_FIELD(renderCaching, (AUTO));
  SO_NODE_ADD_FIELD(boundingBoxCaching, (AUTO));
  SO_NODE_ADD_FIELD(renderCulling, (AUTO));
  SO_NODE_ADD_FIELD(pickCulling, (AUTO));
  SO_NODE_DEFINE_ENUM_VALUE(CacheEnabled, OFF);
  SO_NODE_DEFINE_ENUM_VALUE(CacheEnabled, ON);
  SO_NODE_DEFINE_ENUM_VALUE(CacheEnabled, AUTO);
  SO_NODE_SET_SF_ENUM_TYPE(renderCaching, CacheEnabled);
  SO_NODE_SET_SF_ENUM_TYPE(boundingBoxCaching, CacheEnabled);
  SO_NODE_SET_SF_ENUM_TYPE(renderCulling, CacheEnabled);
  SO_NODE_SET_SF_ENUM_TYPE(pickCulling, CacheEnabled);
}

void SoSeparator::doAction(SoAction* action)
{
  SoState::PushPop scope(action->getState());
  SoGroup::doAction(action);
}

void SoSeparator::GLRender(SoGLRenderAction* action)
{
  if (!action->abortNow())
    doAction(action);
}
void SoSeparator::callback(SoCallbackAction* action) { doAction(action); }
struct SoSeparator::BoxCache
{
  SoCache* cache = nullptr;
  SbBox3f box;
  SbVec3f center{0.f, 0.f, 0.f};
  bool hasCenter = false;
  void clear()
  {
    if (cache != nullptr)
      cache->unref();
    cache = nullptr;
  }
};

SoSeparator::~SoSeparator()
{
  if (m_boxCache != nullptr)
    m_boxCache->clear();
  delete m_boxCache;
}

void SoSeparator::notify(SoNotList* list)
{
  if (m_boxCache != nullptr)
    m_boxCache->clear();
  SoGroup::notify(list);
}

void SoSeparator::getBoundingBox(SoGetBoundingBoxAction* action)
{
  int numIndices;
  const int* indices;
  const bool cacheable = boundingBoxCaching.getValue() != OFF && !action->isInCameraSpace() &&
                         action->getPathCode(numIndices, indices) != SoAction::IN_PATH;
  if (!cacheable)
  {
    doAction(action);
    return;
  }
  SoState* state = action->getState();
  if (m_boxCache == nullptr)
    m_boxCache = new BoxCache;
  BoxCache& c = *m_boxCache;
  {
    // The children are measured, and their cache checked, in this separator's own space.
    SoState::PushPop scope(state);
    SoModelMatrixElement::makeIdentity(state, this);
    if (c.cache == nullptr || !c.cache->isValid(state))
    {
      c.clear();
      const SoGetBoundingBoxAction::Gathered outer = action->takeGathered();
      c.cache = new SoCache(state);
      c.cache->ref();
      state->pushOpenCache(c.cache);
      SoGroup::doAction(action);
      state->popOpenCache();
      const SoGetBoundingBoxAction::Gathered local = action->takeGathered();
      action->restoreGathered(outer);
      c.box = local.box;
      c.hasCenter = local.numCenters > 0;
      c.center = c.hasCenter ? local.centerSum / static_cast<float>(local.numCenters) : SbVec3f(0.f, 0.f, 0.f);
    }
  }
  action->extendBy(c.box);
  if (c.hasCenter)
    action->setCenter(c.center, TRUE);
}
void SoSeparator::handleEvent(SoHandleEventAction* action) { doAction(action); }
void SoSeparator::pick(SoPickAction* action) { doAction(action); }
void SoSeparator::rayPick(SoRayPickAction* action) { doAction(action); }
void SoSeparator::getPrimitiveCount(SoGetPrimitiveCountAction* action) { doAction(action); }

void SoSeparator::getMatrix(SoGetMatrixAction* action)
{
  // The separator's transforms count only when the path goes through it.
  quillon::traverseChildrenOnPath(action, getChildren());
}

QLN_NODE_CLASS_FUNCTIONS(SoAnnotation, SoSeparator, "Separator")

SoAnnotation::SoAnnotation()
{
  SO_NODE_CONSTRUCTOR(SoAnnotation);
}

// Transform separator.

QLN_NODE_CLASS_FUNCTIONS(SoTransformSeparator, SoGroup, "Group")

SoTransformSeparator::SoTransformSeparator()
{
  SO_NODE_CONSTRUCTOR(SoTransformSeparator);
}

void SoTransformSeparator::doAction(SoAction* action)
{
  SoState* state = action->getState();
  const bool hasMatrix = state->isElementEnabled(SoModelMatrixElement::getClassStackIndex());
  const SbMatrix saved = hasMatrix ? SoModelMatrixElement::get(state) : SbMatrix::identity();
  SoGroup::doAction(action);
  if (hasMatrix)
    SoModelMatrixElement::set(state, this, saved);
}

void SoTransformSeparator::callback(SoCallbackAction* action) { doAction(action); }
void SoTransformSeparator::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoTransformSeparator::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoTransformSeparator::rayPick(SoRayPickAction* action) { doAction(action); }

// Switch.

QLN_NODE_CLASS_FUNCTIONS(SoSwitch, SoGroup, "Group")

SoSwitch::SoSwitch()
{
  SO_NODE_CONSTRUCTOR(SoSwitch);
  SO_NODE_ADD_FIELD(whichChild, (SO_SWITCH_NONE));
}

SoSwitch::SoSwitch(int numChildren) : SoSwitch()
{
  (void)numChildren;
}

void SoSwitch::doAction(SoAction* action)
{
  int numIndices;
  const int* indices;
  const SoAction::PathCode code = action->getPathCode(numIndices, indices);
  SoState* state = action->getState();
  const bool hasElement = state->isElementEnabled(SoSwitchElement::getClassStackIndex());
  int which = whichChild.getValue();
  if (which == SO_SWITCH_INHERIT)
  {
    which = hasElement ? SoSwitchElement::get(state) : SO_SWITCH_NONE;
    if (which == SO_SWITCH_INHERIT)
      which = SO_SWITCH_NONE;
  }
  else if (hasElement)
    SoSwitchElement::set(state, this, which);
  if (code == SoAction::IN_PATH)
  {
    // Along a path: the path's child (and, for all, the ones before it).
    const int last = indices[numIndices - 1];
    getChildren()->traverse(action, which == SO_SWITCH_ALL ? 0 : last, last);
  }
  else if (which == SO_SWITCH_ALL)
    getChildren()->traverse(action);
  else if (which >= 0 && which < getNumChildren())
    getChildren()->traverse(action, which);
}

void SoSwitch::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoSwitch::callback(SoCallbackAction* action) { doAction(action); }
void SoSwitch::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoSwitch::getMatrix(SoGetMatrixAction* action) { SoGroup::getMatrix(action); }
void SoSwitch::handleEvent(SoHandleEventAction* action) { doAction(action); }
void SoSwitch::pick(SoPickAction* action) { doAction(action); }
void SoSwitch::rayPick(SoRayPickAction* action) { doAction(action); }
void SoSwitch::getPrimitiveCount(SoGetPrimitiveCountAction* action) { doAction(action); }

void SoSwitch::search(SoSearchAction* action)
{
  SoNode::search(action);
  if (action->hasTerminated())
    return;
  if (action->isSearchingAll())
    getChildren()->traverse(action);
  else
    doAction(action);
}

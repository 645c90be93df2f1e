#include <Quillon/SoDebugError.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/nodekits/SoNodeKitListPart.h>

#include "../nodes/SoNodeClassSource.h"

SO_NODE_SOURCE(SoNodeKitListPart)
QLN_NODE_CLASS_FUNCTIONS(SoNodeKitListPart, SoNode, "Node")

SoNodeKitListPart::SoNodeKitListPart() : m_children(new SoChildList(this))
{
  SO_NODE_CONSTRUCTOR(SoNodeKitListPart);
  setContainerType(SoGroup::getClassTypeId());
}

SoNodeKitListPart::~SoNodeKitListPart()
{
  delete m_children;
}

void SoNodeKitListPart::setContainerType(SoType type)
{
  if (!type.isDerivedFrom(SoGroup::getClassTypeId()) || !type.canCreateInstance())
  {
    SoDebugError::post("SoNodeKitListPart::setContainerType", "The container must be a kind of group");
    return;
  }
  auto* container = static_cast<SoGroup*>(type.createInstance());
  container->ref();
  if (m_container)
    for (int i = 0; i < m_container->getNumChildren(); ++i)
      container->addChild(m_container->getChild(i));
  m_children->truncate(0);
  m_children->append(container);
  m_container = container;
  m_containerType = type;
  container->unref();
}

SbBool SoNodeKitListPart::isTypePermitted(SoType type) const
{
  if (m_childTypes.getLength() == 0)
    return TRUE;
  for (int i = 0; i < m_childTypes.getLength(); ++i)
    if (type.isDerivedFrom(m_childTypes[i]))
      return TRUE;
  return FALSE;
}

SbBool SoNodeKitListPart::addChild(SoNode* child)
{
  return insertChild(child, getNumChildren());
}

SbBool SoNodeKitListPart::insertChild(SoNode* child, int childIndex)
{
  if (!child || !isTypePermitted(child->getTypeId()))
  {
    SoDebugError::post("SoNodeKitListPart::insertChild", "A child of type %s is not permitted here",
                       child ? child->getTypeId().getName().getString() : "NULL");
    return FALSE;
  }
  m_container->insertChild(child, childIndex);
  return TRUE;
}

SoNode* SoNodeKitListPart::getChild(int index) const { return m_container->getChild(index); }
int SoNodeKitListPart::findChild(SoNode* child) const { return m_container->findChild(child); }
int SoNodeKitListPart::getNumChildren() const { return m_container->getNumChildren(); }
void SoNodeKitListPart::removeChild(int index) { m_container->removeChild(index); }

void SoNodeKitListPart::doAction(SoAction* action)
{
  quillon::traverseChildren(action, m_children);
}

void SoNodeKitListPart::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoNodeKitListPart::callback(SoCallbackAction* action) { doAction(action); }
void SoNodeKitListPart::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoNodeKitListPart::rayPick(SoRayPickAction* action) { doAction(action); }

void SoNodeKitListPart::search(SoSearchAction* action)
{
  SoNode::search(action);
  if (!action->hasTerminated() && action->isSearchingAll())
    doAction(action);
}

#include <Quillon/SoOutput.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/misc/SoChildList.h>
#include <Quillon/nodes/SoNode.h>

#include <atomic>

SoType SoNode::s_classTypeId;
int SoNode::s_nextActionMethodIndex = 0;

namespace
{
std::atomic<uint64_t> g_nextNodeId{1};
}

void SoNode::initClass()
{
  if (!s_classTypeId.isBad())
    return;
  s_classTypeId = SoType::createType(SoFieldContainer::getClassTypeId(), "Node", nullptr,
                                     static_cast<short>(getNextActionMethodIndex()));
  incNextActionMethodIndex();
}

void SoNode::exitClass()
{
  SoType::removeType("Node");
  s_classTypeId = SoType::badType();
}

SoNode::SoNode() : m_nodeId(g_nextNodeId++)
{
}

SoNode::~SoNode() = default;

void SoNode::notify(SoNotList* list)
{
  m_nodeId = g_nextNodeId++;
  SoFieldContainer::notify(list);
}

SoNode* SoNode::copy(SbBool copyConnections) const
{
  auto* result = static_cast<SoNode*>(getTypeId().createInstance());
  if (!result)
    return nullptr;
  result->copyFieldValues(this, copyConnections);
  SoChildList* from = getChildren();
  SoChildList* to = result->getChildren();
  if (from && to)
    for (int i = 0; i < from->getLength(); ++i)
      to->append((*from)[i]->copy(copyConnections));
  return result;
}

SoNode* SoNode::getByName(const SbName& name)
{
  return static_cast<SoNode*>(SoBase::getNamedBase(name, getClassTypeId()));
}

int SoNode::getByName(const SbName& name, SoNodeList& list)
{
  std::vector<SoBase*> bases;
  const int count = SoBase::getNamedBases(name, bases, getClassTypeId());
  for (SoBase* base : bases)
    list.append(static_cast<SoNode*>(base));
  return count;
}

void SoNode::doAction(SoAction* action) { (void)action; }
void SoNode::GLRender(SoGLRenderAction* action) { (void)action; }
void SoNode::callback(SoCallbackAction* action) { doAction(action); }
void SoNode::getBoundingBox(SoGetBoundingBoxAction* action) { (void)action; }
void SoNode::getMatrix(SoGetMatrixAction* action) { (void)action; }
void SoNode::handleEvent(SoHandleEventAction* action) { (void)action; }
void SoNode::pick(SoPickAction* action) { (void)action; }
void SoNode::rayPick(SoRayPickAction* action) { pick(action); }
void SoNode::getPrimitiveCount(SoGetPrimitiveCountAction* action) { (void)action; }

void SoNode::search(SoSearchAction* action)
{
  action->testNode(this);
}

void SoNode::write(SoWriteAction* action)
{
  SoOutput* out = action->getOutput();
  if (writeHeader(out, false))
    return;
  writeFields(action);
  writeFooter(out);
}

void SoNode::writeFields(SoWriteAction* action)
{
  if (const SoFieldData* data = getFieldData())
    data->write(action->getOutput(), this);
}

void SoNode::GLRenderS(SoAction* action, SoNode* node) { node->GLRender(static_cast<SoGLRenderAction*>(action)); }
void SoNode::callbackS(SoAction* action, SoNode* node) { node->callback(static_cast<SoCallbackAction*>(action)); }
void SoNode::getBoundingBoxS(SoAction* action, SoNode* node)
{
  node->getBoundingBox(static_cast<SoGetBoundingBoxAction*>(action));
}
void SoNode::getMatrixS(SoAction* action, SoNode* node) { node->getMatrix(static_cast<SoGetMatrixAction*>(action)); }
void SoNode::handleEventS(SoAction* action, SoNode* node)
{
  node->handleEvent(static_cast<SoHandleEventAction*>(action));
}
void SoNode::pickS(SoAction* action, SoNode* node) { node->pick(static_cast<SoPickAction*>(action)); }
void SoNode::rayPickS(SoAction* action, SoNode* node) { node->rayPick(static_cast<SoRayPickAction*>(action)); }
void SoNode::searchS(SoAction* action, SoNode* node) { node->search(static_cast<SoSearchAction*>(action)); }
void SoNode::writeS(SoAction* action, SoNode* node) { node->write(static_cast<SoWriteAction*>(action)); }
void SoNode::getPrimitiveCountS(SoAction* action, SoNode* node)
{
  node->getPrimitiveCount(static_cast<SoGetPrimitiveCountAction*>(action));
}

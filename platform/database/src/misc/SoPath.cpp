#include <Quillon/SoPath.h>
#include <Quillon/misc/SoChildList.h>
#include <Quillon/nodes/SoNode.h>

#include <algorithm>
#include <Quillon/actions/SoAction.h>

SoType SoPath::s_classTypeId;

void SoPath::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoBase::getClassTypeId(), "Path");
}

void SoPath::exitClass()
{
  SoType::removeType("Path");
  s_classTypeId = SoType::badType();
}

SoPath::SoPath() = default;

SoPath::SoPath(SoNode* head)
{
  setHead(head);
}

SoPath::~SoPath()
{
  truncate(0);
}

void SoPath::pushUnchecked(int childIndex, SoNode* child)
{
  if (m_refsNodes && child)
    child->ref();
  m_nodes.push_back(child);
  m_indices.push_back(childIndex);
}

void SoPath::setHead(SoNode* head)
{
  truncate(0);
  if (head)
    pushUnchecked(-1, head);
}

void SoPath::append(int childIndex)
{
  SoNode* tail = getTail();
  SoChildList* children = tail ? tail->getChildren() : nullptr;
  if (!children || childIndex < 0 || childIndex >= children->getLength())
    return;
  pushUnchecked(childIndex, (*children)[childIndex]);
}

void SoPath::append(SoNode* childNode)
{
  SoNode* tail = getTail();
  SoChildList* children = tail ? tail->getChildren() : nullptr;
  const int index = children ? children->find(childNode) : -1;
  if (index >= 0)
    pushUnchecked(index, childNode);
}

void SoPath::append(const SoPath* fromPath)
{
  if (!fromPath || fromPath->getLength() == 0)
    return;
  if (getLength() == 0)
    pushUnchecked(-1, fromPath->getHead());
  else if (fromPath->getHead() != getTail())
    return;
  for (int i = 1; i < fromPath->getLength(); ++i)
    pushUnchecked(fromPath->getIndex(i), fromPath->getNode(i));
}

void SoPath::truncate(int start)
{
  if (start < 0)
    start = 0;
  while (static_cast<int>(m_nodes.size()) > start)
  {
    SoNode* node = m_nodes.back();
    m_nodes.pop_back();
    m_indices.pop_back();
    if (m_refsNodes && node)
      node->unref();
  }
}

SbBool SoPath::containsNode(const SoNode* node) const
{
  for (SoNode* n : m_nodes)
    if (n == node)
      return TRUE;
  return FALSE;
}

SbBool SoPath::containsPath(const SoPath* path) const
{
  if (!path || path->getLength() == 0)
    return FALSE;
  for (int start = 0; start + path->getLength() <= getLength(); ++start)
  {
    bool same = true;
    for (int i = 0; i < path->getLength() && same; ++i)
      same = getNode(start + i) == path->getNode(i) && (i == 0 || getIndex(start + i) == path->getIndex(i));
    if (same)
      return TRUE;
  }
  return FALSE;
}

int SoPath::findFork(const SoPath* path) const
{
  if (!path || getLength() == 0 || path->getLength() == 0 || getHead() != path->getHead())
    return -1;
  int last = 0;
  const int n = std::min(getLength(), path->getLength());
  for (int i = 1; i < n; ++i)
  {
    if (getNode(i) != path->getNode(i) || getIndex(i) != path->getIndex(i))
      break;
    last = i;
  }
  return last;
}

SoPath* SoPath::copy(int startFromNodeIndex, int numNodes) const
{
  auto* result = new SoPath;
  if (numNodes <= 0)
    numNodes = getLength() - startFromNodeIndex;
  for (int i = startFromNodeIndex; i < startFromNodeIndex + numNodes && i < getLength(); ++i)
    result->pushUnchecked(i == startFromNodeIndex ? -1 : getIndex(i), getNode(i));
  return result;
}

bool operator==(const SoPath& a, const SoPath& b)
{
  if (a.getLength() != b.getLength())
    return false;
  for (int i = 0; i < a.getLength(); ++i)
    if (a.getNode(i) != b.getNode(i) || (i > 0 && a.getIndex(i) != b.getIndex(i)))
      return false;
  return true;
}

// Child list.

SoChildList::~SoChildList()
{
  truncate(0);
}

void SoChildList::append(SoNode* child)
{
  insert(child, getLength());
}

void SoChildList::insert(SoNode* child, int addBefore)
{
  if (!child)
    return;
  if (addBefore < 0 || addBefore > getLength())
    addBefore = getLength();
  SoNodeList::insert(child, addBefore);
  child->addAuditor(m_parent, SoNotRec::PARENT);
  m_parent->startNotify();
}

void SoChildList::remove(int which)
{
  if (which < 0 || which >= getLength())
    return;
  (*this)[which]->removeAuditor(m_parent, SoNotRec::PARENT);
  SoNodeList::remove(which);
  m_parent->startNotify();
}

void SoChildList::truncate(int length)
{
  while (getLength() > length)
  {
    (*this)[getLength() - 1]->removeAuditor(m_parent, SoNotRec::PARENT);
    SoNodeList::remove(getLength() - 1);
  }
}

void SoChildList::set(int which, SoNode* child)
{
  if (which < 0 || which >= getLength() || !child)
    return;
  (*this)[which]->removeAuditor(m_parent, SoNotRec::PARENT);
  child->addAuditor(m_parent, SoNotRec::PARENT);
  SoNodeList::set(which, child);
  m_parent->startNotify();
}

void SoChildList::traverse(SoAction* action, int first, int last)
{
  if (first < 0)
    first = 0;
  for (int i = first; i <= last && i < getLength(); ++i)
  {
    SoNode* child = (*this)[i];
    const SoAction::PathCode prev = action->getCurPathCode();
    action->pushCurPath(i, child);
    // Off the applied path only nodes that change the state matter.
    if (action->getCurPathCode() != SoAction::OFF_PATH || child->affectsState())
      action->traverse(child);
    action->popCurPath(prev);
    if (action->hasTerminated())
      break;
  }
}

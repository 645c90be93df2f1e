#include <Quillon/SoDebugError.h>
#include <Quillon/actions/SoAction.h>
#include <Quillon/misc/SoChildList.h>
#include <Quillon/misc/SoState.h>
#include <Quillon/nodes/SoNode.h>

SoType SoAction::classTypeId;
SoEnabledElementsList* SoAction::enabledElements = nullptr;
SoActionMethodList* SoAction::methods = nullptr;

// Method lists.

void SoActionMethodList::addMethod(SoType nodeType, SoActionMethod* method)
{
  if (nodeType.isBad())
    return;
  const size_t index = static_cast<size_t>(nodeType.getData());
  if (m_methods.size() <= index)
    m_methods.resize(index + 1, nullptr);
  m_methods[index] = method;
}

SoActionMethod* SoActionMethodList::findOwn(SoType nodeType) const
{
  const size_t index = static_cast<size_t>(nodeType.getData());
  return index < m_methods.size() ? m_methods[index] : nullptr;
}

SoActionMethod* SoActionMethodList::getMethod(SoType nodeType) const
{
  // Closest node class first; for each, this action before its parents.
  for (SoType t = nodeType; !t.isBad(); t = t.getParent())
  {
    if (!t.isDerivedFrom(SoNode::getClassTypeId()))
      break;
    for (const SoActionMethodList* list = this; list; list = list->m_parent)
      if (SoActionMethod* method = list->findOwn(t))
        return method;
  }
  return nullptr;
}

// Enabled elements.

void SoEnabledElementsList::enable(SoType elementType, int stackIndex)
{
  for (auto& entry : m_elements)
    if (entry.first == stackIndex)
    {
      // Keep the most derived class of a stack.
      if (elementType.isDerivedFrom(entry.second))
        entry.second = elementType;
      return;
    }
  m_elements.emplace_back(stackIndex, elementType);
}

void SoEnabledElementsList::merge(const SoEnabledElementsList& list)
{
  std::vector<SoType> byStack;
  list.collect(byStack);
  for (size_t i = 0; i < byStack.size(); ++i)
    if (!byStack[i].isBad())
      enable(byStack[i], static_cast<int>(i));
}

void SoEnabledElementsList::collect(std::vector<SoType>& byStack) const
{
  if (m_parent)
    m_parent->collect(byStack);
  for (const auto& entry : m_elements)
  {
    if (entry.first < 0)
      continue;
    if (byStack.size() <= static_cast<size_t>(entry.first))
      byStack.resize(static_cast<size_t>(entry.first) + 1);
    SoType& slot = byStack[static_cast<size_t>(entry.first)];
    if (slot.isBad() || entry.second.isDerivedFrom(slot))
      slot = entry.second;
  }
}

std::vector<SoType> SoEnabledElementsList::getElements() const
{
  std::vector<SoType> byStack;
  collect(byStack);
  std::vector<SoType> types;
  for (SoType t : byStack)
    if (!t.isBad())
      types.push_back(t);
  return types;
}

// Action.

void SoAction::initClass()
{
  if (!classTypeId.isBad())
    return;
  enabledElements = new SoEnabledElementsList(nullptr);
  methods = new SoActionMethodList(nullptr);
  classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "SoAction");
  methods->addMethod(SoNode::getClassTypeId(), &nullAction);
}

void SoAction::exitClass()
{
  SoType::removeType("SoAction");
  classTypeId = SoType::badType();
  delete enabledElements;
  enabledElements = nullptr;
  delete methods;
  methods = nullptr;
}

void SoAction::enableElement(SoType elementType, int stackIndex)
{
  if (elementType.isBad())
  {
    SoDebugError::post("SO_ENABLE_ELEMENT",
                       "Can't enable element for SoAction until the element initClass function has been called");
    return;
  }
  enabledElements->enable(elementType, stackIndex);
}

void SoAction::nullAction(SoAction* action, SoNode* node)
{
  (void)action;
  (void)node;
}

SoAction::SoAction() = default;

SoAction::~SoAction()
{
  delete m_state;
}

SoState* SoAction::getState() const
{
  if (!m_state)
    const_cast<SoAction*>(this)->setUpState();
  return m_state;
}

void SoAction::setUpState()
{
  delete m_state;
  m_state = new SoState(this, getEnabledElements().getElements());
}

void SoAction::invalidateState()
{
  delete m_state;
  m_state = nullptr;
}

void SoAction::applyRoot(SoNode* node)
{
  if (!node)
    return;
  const bool nested = m_applying;
  node->ref();
  m_applying = true;
  m_terminated = false;
  // A fresh state per application: elements start from their defaults. A caller that pushed
  // the state to set elements for this application keeps it.
  if (!nested && (m_state == nullptr || m_state->getDepth() == 0))
    setUpState();
  m_curPath.truncate(0);
  m_curPath.pushUnchecked(-1, node);
  m_pathCodeStack.clear();
  beginTraversal(node);
  endTraversal(node);
  m_curPath.truncate(0);
  m_applying = nested;
  node->unrefNoDelete();
}

void SoAction::apply(SoNode* node)
{
  m_appliedCode = NODE;
  m_appliedNode = node;
  m_appliedPath = nullptr;
  m_curPathCode = NO_PATH;
  applyRoot(node);
}

void SoAction::apply(SoPath* path)
{
  if (!path || path->getLength() == 0)
    return;
  path->ref();
  m_appliedCode = PATH;
  m_appliedNode = nullptr;
  m_appliedPath = path;
  m_curPathCode = path->getLength() == 1 ? BELOW_PATH : IN_PATH;
  applyRoot(path->getHead());
  m_appliedPath = nullptr;
  path->unref();
}

void SoAction::apply(const SoPathList& pathList, SbBool obeysRules)
{
  (void)obeysRules;
  m_appliedPathList = &pathList;
  for (int i = 0; i < pathList.getLength() && !m_terminated; ++i)
    apply(pathList[i]);
  m_appliedCode = PATH_LIST;
  m_appliedPathList = nullptr;
}

void SoAction::beginTraversal(SoNode* node)
{
  traverse(node);
}

void SoAction::traverse(SoNode* node)
{
  if (!node || m_terminated)
    return;
  if (SoActionMethod* method = getActionMethods()->getMethod(node->getTypeId()))
    method(this, node);
}

SoAction::PathCode SoAction::getPathCode(int& numIndices, const int*& indices)
{
  if (m_curPathCode == IN_PATH)
  {
    // The applied path's next child below the current node.
    const int depth = m_curPath.getLength();
    m_pathIndexScratch = m_appliedPath->getIndex(depth);
    numIndices = 1;
    indices = &m_pathIndexScratch;
  }
  else
  {
    numIndices = 0;
    indices = nullptr;
  }
  return m_curPathCode;
}

void SoAction::pushCurPath(int childIndex, SoNode* child)
{
  m_pathCodeStack.push_back(m_curPathCode);
  if (!child)
  {
    SoChildList* children = m_curPath.getTail() ? m_curPath.getTail()->getChildren() : nullptr;
    child = children && childIndex >= 0 && childIndex < children->getLength() ? (*children)[childIndex] : nullptr;
  }
  const int depth = m_curPath.getLength();
  m_curPath.pushUnchecked(childIndex, child);
  if (m_curPathCode == IN_PATH)
  {
    if (depth < m_appliedPath->getLength() && m_appliedPath->getIndex(depth) == childIndex &&
        m_appliedPath->getNode(depth) == child)
      m_curPathCode = depth + 1 == m_appliedPath->getLength() ? BELOW_PATH : IN_PATH;
    else
      m_curPathCode = OFF_PATH;
  }
}

void SoAction::popCurPath(PathCode prevPathCode)
{
  m_curPath.truncate(m_curPath.getLength() - 1);
  m_curPathCode = prevPathCode;
  if (!m_pathCodeStack.empty())
    m_pathCodeStack.pop_back();
}

void SoAction::forwardTraversal(SoNode* node)
{
  if (!node)
    return;
  const PathCode prev = m_curPathCode;
  m_pathCodeStack.push_back(prev);
  m_curPath.pushUnchecked(-1, node);
  traverse(node);
  m_curPath.truncate(m_curPath.getLength() - 1);
  m_pathCodeStack.pop_back();
  m_curPathCode = prev;
}

void SoAction::forwardTraversal(SoPath* path)
{
  if (!path || path->getLength() == 0)
    return;
  SoPath* savedPath = m_appliedPath;
  const PathCode prevCode = m_curPathCode;
  const int baseLength = m_curPath.getLength();
  path->ref();
  m_appliedPath = path;
  m_curPathCode = path->getLength() == 1 ? BELOW_PATH : IN_PATH;
  // The path's own indices are relative to its head, which is pushed below the current tail.
  SoPath* rebased = new SoPath;
  rebased->ref();
  for (int i = 0; i < baseLength; ++i)
    rebased->pushUnchecked(-1, m_curPath.getNode(i));
  for (int i = 0; i < path->getLength(); ++i)
    rebased->pushUnchecked(i == 0 ? -1 : path->getIndex(i), path->getNode(i));
  m_appliedPath = rebased;
  m_curPath.pushUnchecked(-1, path->getHead());
  traverse(path->getHead());
  m_curPath.truncate(baseLength);
  rebased->unref();
  path->unref();
  m_appliedPath = savedPath;
  m_curPathCode = prevCode;
}

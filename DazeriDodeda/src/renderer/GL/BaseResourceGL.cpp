#include "renderer/GL/BaseResourceGL.h"

namespace dazeridodeda
{

BaseResourceGL::~BaseResourceGL()
{
  BaseResourceGL::destroy();
}

void BaseResourceGL::destroy()
{
  notifyParentsOfDestruction();
  clearHierarchy();
}

void BaseResourceGL::onChildDestroyed(BaseResourceGL* child)
{
  static_cast<void>(child);
  setDirty(true);
}

void BaseResourceGL::notifyParentsOfDestruction()
{
  // A parent may unlink itself while it is told.
  const std::set<BaseResourceGL*> parents = m_parents;
  for (BaseResourceGL* parent : parents)
    parent->onChildDestroyed(this);
}

void BaseResourceGL::setDirty(bool dirty)
{
  m_isDirty = dirty;
  if (!dirty)
    return;
  for (BaseResourceGL* parent : m_parents)
    parent->setDirty(true);
}

void BaseResourceGL::addChild(BaseResourceGL* child)
{
  m_children.insert(child);
  child->addParent(this);
}

void BaseResourceGL::addParent(BaseResourceGL* parent)
{
  m_parents.insert(parent);
}

void BaseResourceGL::removeParent(BaseResourceGL* parent)
{
  m_parents.erase(parent);
}

void BaseResourceGL::removeChild(BaseResourceGL* child)
{
  m_children.erase(child);
}

void BaseResourceGL::clearParents()
{
  for (BaseResourceGL* parent : m_parents)
    parent->removeChild(this);
  m_parents.clear();
}

void BaseResourceGL::clearChildren()
{
  for (BaseResourceGL* child : m_children)
    child->removeParent(this);
  m_children.clear();
}

void BaseResourceGL::clearHierarchy()
{
  clearParents();
  clearChildren();
}

} // namespace dazeridodeda

#pragma once
// Base of the OpenGL resources that take part in the dirty hierarchy: when a resource becomes
// dirty, every resource built from it (its parents) becomes dirty too. Links are plain
// pointers, never owners.

#include <set>

namespace dazeridodeda
{

class BaseResourceGL
{
public:
  BaseResourceGL() = default;
  BaseResourceGL(const BaseResourceGL& other) = default;
  BaseResourceGL& operator=(const BaseResourceGL& other) = default;
  virtual ~BaseResourceGL();

  // Tells the parents that this resource goes, then cuts every link.
  virtual void destroy();

  // Setting the flag passes it on to the parents; clearing it does not.
  void setDirty(bool dirty);
  bool isDirty() const { return m_isDirty; }

  void addChild(BaseResourceGL* child);
  void addParent(BaseResourceGL* parent);
  void removeParent(BaseResourceGL* parent);
  void removeChild(BaseResourceGL* child);
  void clearParents();
  void clearChildren();
  void clearHierarchy();

protected:
  // A child is going: whatever was built from it is out of date. Parents that keep a pointer
  // to the child drop it here.
  virtual void onChildDestroyed(BaseResourceGL* child);
  // Calls onChildDestroyed of every parent.
  void notifyParentsOfDestruction();

private:
  std::set<BaseResourceGL*> m_parents;
  std::set<BaseResourceGL*> m_children;
  bool m_isDirty = true;
};

} // namespace dazeridodeda

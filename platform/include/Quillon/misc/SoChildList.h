#pragma once
#include <Quillon/SoLists.h>

class SoAction;

// Children of a group: referenced nodes, each audited by the parent so that a change below
// notifies the parent.
class SoChildList : public SoNodeList
{
public:
  explicit SoChildList(SoNode* parent) : m_parent(parent) {}
  ~SoChildList();
  SoChildList(const SoChildList&) = delete;
  SoChildList& operator=(const SoChildList&) = delete;

  void append(SoNode* child);
  void insert(SoNode* child, int addBefore);
  void remove(int which);
  void truncate(int length);
  void set(int which, SoNode* child);

  // Traverses children first..last with the action, keeping the action's current path.
  void traverse(SoAction* action, int first, int last);
  void traverse(SoAction* action) { traverse(action, 0, getLength() - 1); }
  void traverse(SoAction* action, int childIndex) { traverse(action, childIndex, childIndex); }

private:
  SoNode* m_parent;
};

#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/misc/SoBase.h>
#include <vector>

class SoNode;

// A chain of nodes from a head down through child indices.
class SoPath : public SoBase
{
public:
  SoPath();
  explicit SoPath(SoNode* head);
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  static void exitClass();

  void setHead(SoNode* head);
  SoNode* getHead() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
  void append(int childIndex); // child of the current tail
  void append(SoNode* childNode);
  void append(const SoPath* fromPath);
  void push(int childIndex) { append(childIndex); }
  void pop() { truncate(getLength() - 1); }
  SoNode* getTail() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
  SoNode* getNode(int i) const { return m_nodes[static_cast<size_t>(i)]; }
  SoNode* getNodeFromTail(int i) const { return m_nodes[m_nodes.size() - 1 - static_cast<size_t>(i)]; }
  int getIndex(int i) const { return m_indices[static_cast<size_t>(i)]; }
  int getIndexFromTail(int i) const { return m_indices[m_indices.size() - 1 - static_cast<size_t>(i)]; }
  int getLength() const { return static_cast<int>(m_nodes.size()); }
  void truncate(int start);
  SbBool containsNode(const SoNode* node) const;
  SbBool containsPath(const SoPath* path) const;
  // Index of the last node the two paths share, -1 when their heads differ.
  int findFork(const SoPath* path) const;
  SoPath* copy(int startFromNodeIndex = 0, int numNodes = 0) const;
  friend bool operator==(const SoPath& a, const SoPath& b);
  friend bool operator!=(const SoPath& a, const SoPath& b) { return !(a == b); }

  // Used by actions: push without reference counting, for their temporary current path.
  void pushUnchecked(int childIndex, SoNode* child);

protected:
  ~SoPath() override;

private:
  static SoType s_classTypeId;
  std::vector<SoNode*> m_nodes;
  std::vector<int> m_indices; // index of node i in node i-1's children; -1 for the head
  bool m_refsNodes = true;

  friend class SoAction;
  friend class SoTempPath;
};

// A path that also shows hidden children (kits). Every path here already does, so a full path
// is the path itself and casting a path to one is exact.
using SoFullPath = SoPath;

// Action's current path: no references taken.
class SoTempPath : public SoPath
{
public:
  SoTempPath() { m_refsNodes = false; }
  ~SoTempPath() override = default;
};

#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/SoPath.h>
#include <Quillon/SoTypedObject.h>
#include <vector>

class SoAction;
class SoNode;
class SoState;

typedef void SoActionMethod(SoAction* action, SoNode* node);

// Per-action-class table of node methods, indexed by the node classes' action-method index.
// A node class without an entry uses its parent class's, then the parent action's.
class SoActionMethodList
{
public:
  explicit SoActionMethodList(SoActionMethodList* parentList = nullptr) : m_parent(parentList) {}
  void addMethod(SoType nodeType, SoActionMethod* method);
  SoActionMethod* getMethod(SoType nodeType) const;
  void setUp() {}

private:
  SoActionMethod* findOwn(SoType nodeType) const;
  SoActionMethodList* m_parent;
  std::vector<SoActionMethod*> m_methods;
};

// Element classes an action's state carries; inherits its parent action's list.
class SoEnabledElementsList
{
public:
  explicit SoEnabledElementsList(SoEnabledElementsList* parentList = nullptr) : m_parent(parentList) {}
  void enable(SoType elementType, int stackIndex);
  void merge(const SoEnabledElementsList& list);
  // Every enabled element type, one per stack index (the most derived one wins).
  std::vector<SoType> getElements() const;

private:
  void collect(std::vector<SoType>& byStack) const;
  SoEnabledElementsList* m_parent;
  std::vector<std::pair<int, SoType>> m_elements;
};

// Traversal of a scene graph: applies node methods in graph order with a traversal state.
class SoAction : public SoTypedObject
{
public:
  enum AppliedCode
  {
    NODE,
    PATH,
    PATH_LIST
  };
  enum PathCode
  {
    NO_PATH,
    IN_PATH,
    BELOW_PATH,
    OFF_PATH
  };
  enum DistribMode
  {
    LOCAL_ONLY = 0,
    CLUSTER_ONLY = 1,
    ALL = 2
  };

  ~SoAction() override;

  static SoType getClassTypeId() { return classTypeId; }
  SoType getTypeId() const override { return classTypeId; }
  static void initClass();
  static void initClasses(); // every action class of the kernel
  static void exitClass();
  static void addMethod(SoType nodeType, SoActionMethod* method) { methods->addMethod(nodeType, method); }
  static void enableElement(SoType elementType, int stackIndex);
  static void nullAction(SoAction* action, SoNode* node);

  virtual void apply(SoNode* node);
  virtual void apply(SoPath* path);
  virtual void apply(const SoPathList& pathList, SbBool obeysRules = FALSE);
  virtual void invalidateState();

  AppliedCode getWhatAppliedTo() const { return m_appliedCode; }
  SoNode* getNodeAppliedTo() const { return m_appliedNode; }
  SoPath* getPathAppliedTo() const { return m_appliedPath; }
  const SoPathList* getPathListAppliedTo() const { return m_appliedPathList; }

  // For a group: which children lead along the applied path (IN_PATH gives one index).
  PathCode getPathCode(int& numIndices, const int*& indices);
  PathCode getCurPathCode() const { return m_curPathCode; }
  const SoPath* getCurPath() const { return &m_curPath; }
  SoNode* getCurPathTail() const { return m_curPath.getTail(); }
  void pushCurPath(int childIndex, SoNode* child = nullptr);
  void popCurPath(PathCode prevPathCode);
  void pushCurPath() { m_pathCodeStack.push_back(m_curPathCode); }
  void popCurPath() { m_pathCodeStack.pop_back(); }

  // Applies the node's method of this action.
  void traverse(SoNode* node);
  // Traverses a node or path as if it were below the current tail (hidden sub-graphs).
  virtual void forwardTraversal(SoNode* node);
  virtual void forwardTraversal(SoPath* path);

  SbBool hasTerminated() const { return m_terminated; }
  void setTerminated(SbBool flag) { m_terminated = flag != 0; }
  SbBool isBeingApplied() const { return m_applying; }

  SoState* getState() const;
  virtual const SoEnabledElementsList& getEnabledElements() const { return *enabledElements; }

  void setDistribMode(DistribMode mode) { m_distribMode = mode; }
  DistribMode getDistribMode() const { return m_distribMode; }
  void setAbortable(SbBool flag) { m_abortable = flag != 0; }
  virtual SbBool shouldAbort() const { return FALSE; }
  int getPipeId() const { return 0; }

protected:
  SoAction();
  virtual void beginTraversal(SoNode* node);
  virtual void endTraversal(SoNode* node) { (void)node; }
  virtual SoActionMethodList* getActionMethods() const { return methods; }
  void setUpState();

  static SoType classTypeId;
  static SoEnabledElementsList* enabledElements;
  static SoActionMethodList* methods;

private:
  void applyRoot(SoNode* node);

  AppliedCode m_appliedCode = NODE;
  SoNode* m_appliedNode = nullptr;
  SoPath* m_appliedPath = nullptr;
  const SoPathList* m_appliedPathList = nullptr;
  SoTempPath m_curPath;
  PathCode m_curPathCode = NO_PATH;
  std::vector<PathCode> m_pathCodeStack;
  int m_pathIndexScratch = 0;
  mutable SoState* m_state = nullptr;
  bool m_terminated = false;
  bool m_applying = false;
  bool m_abortable = false;
  DistribMode m_distribMode = LOCAL_ONLY;
};

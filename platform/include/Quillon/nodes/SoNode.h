#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <cstdint>

class SoAction;
class SoCallbackAction;
class SoChildList;
class SoGLRenderAction;
class SoGetBoundingBoxAction;
class SoGetMatrixAction;
class SoGetPrimitiveCountAction;
class SoHandleEventAction;
class SoPickAction;
class SoRayPickAction;
class SoSearchAction;
class SoWriteAction;

// Base of scene-graph nodes: fields, a node id that changes with every change, and one
// virtual method per action kind. Actions reach these methods through their method lists.
class SoNode : public SoFieldContainer
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  static void initClasses(); // every node class of the kernel
  static void exitClass();
  static const SoFieldData** getFieldDataPtr() { return nullptr; }

  // Unique id, renewed on every change of the node or below it.
  uint64_t getNodeId() const { return m_nodeId; }
  void notify(SoNotList* list) override;

  virtual SbBool affectsState() const { return TRUE; }
  virtual SoNode* copy(SbBool copyConnections = FALSE) const;
  virtual SoChildList* getChildren() const { return nullptr; }
  virtual SoNode* getAlternateRep(SoAction* action) const
  {
    (void)action;
    return nullptr;
  }

  static SoNode* getByName(const SbName& name);
  static int getByName(const SbName& name, SoNodeList& list);

  // Action-method index of the next node class registered.
  static int getNextActionMethodIndex() { return s_nextActionMethodIndex; }
  static void incNextActionMethodIndex() { ++s_nextActionMethodIndex; }
  int getActionMethodIndex() const { return getTypeId().getData(); }

  virtual void doAction(SoAction* action);
  virtual void GLRender(SoGLRenderAction* action);
  virtual void callback(SoCallbackAction* action);
  virtual void getBoundingBox(SoGetBoundingBoxAction* action);
  virtual void getMatrix(SoGetMatrixAction* action);
  virtual void handleEvent(SoHandleEventAction* action);
  virtual void pick(SoPickAction* action);
  virtual void rayPick(SoRayPickAction* action);
  virtual void search(SoSearchAction* action);
  virtual void write(SoWriteAction* action);
  virtual void getPrimitiveCount(SoGetPrimitiveCountAction* action);

  // Entries of the actions' method lists.
  static void doActionS(SoAction* action, SoNode* node) { node->doAction(action); }
  static void GLRenderS(SoAction* action, SoNode* node);
  static void callbackS(SoAction* action, SoNode* node);
  static void getBoundingBoxS(SoAction* action, SoNode* node);
  static void getMatrixS(SoAction* action, SoNode* node);
  static void handleEventS(SoAction* action, SoNode* node);
  static void pickS(SoAction* action, SoNode* node);
  static void rayPickS(SoAction* action, SoNode* node);
  static void searchS(SoAction* action, SoNode* node);
  static void writeS(SoAction* action, SoNode* node);
  static void getPrimitiveCountS(SoAction* action, SoNode* node);

protected:
  SoNode();
  ~SoNode() override;
  // Writes the fields between the node's braces (groups add their children).
  void writeFields(SoWriteAction* action);

private:
  static SoType s_classTypeId;
  static int s_nextActionMethodIndex;
  uint64_t m_nodeId;
};

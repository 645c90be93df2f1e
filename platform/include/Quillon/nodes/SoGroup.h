#pragma once
#include <Quillon/misc/SoChildList.h>
#include <Quillon/nodes/SoSubNode.h>

// Node with ordered children, traversed in order; the state flows from child to child.
class SoGroup : public SoNode
{
  SO_NODE_HEADER(SoGroup)
public:
  SoGroup();
  explicit SoGroup(int numChildren);
  static void initClass();
  static void exitClass();

  void addChild(SoNode* child);
  void insertChild(SoNode* child, int newChildIndex);
  SoNode* getChild(int index) const;
  int findChild(const SoNode* child) const;
  int getNumChildren() const { return m_children->getLength(); }
  void removeChild(int index);
  void removeChild(SoNode* child) { removeChild(findChild(child)); }
  void removeAllChildren();
  void replaceChild(int index, SoNode* newChild);
  void replaceChild(SoNode* oldChild, SoNode* newChild) { replaceChild(findChild(oldChild), newChild); }
  SoChildList* getChildren() const override { return m_children; }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void search(SoSearchAction* action) override;
  void write(SoWriteAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

  SbBool readInstance(SoInput* in, unsigned short flags) override;

protected:
  ~SoGroup() override;
  // Reads child nodes up to (not including) the closing brace.
  SbBool readChildren(SoInput* in);

private:
  SoChildList* m_children;
};

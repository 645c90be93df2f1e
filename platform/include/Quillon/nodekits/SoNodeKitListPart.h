#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/nodekits/SoBaseKit.h>

// List part of a kit: children of allowed types held in a container node (a group by default).
class SoNodeKitListPart : public SoNode
{
  SO_NODE_HEADER(SoNodeKitListPart)
public:
  SoNodeKitListPart();
  static void initClass();
  static void exitClass();

  void setContainerType(SoType type);
  SoType getContainerType() const { return m_containerType; }
  // Types a child may have; none means any node.
  void addChildType(SoType type) { m_childTypes.append(type); }
  const SoTypeList& getChildTypes() const { return m_childTypes; }
  SbBool isTypePermitted(SoType type) const;

  SbBool addChild(SoNode* child);
  SbBool insertChild(SoNode* child, int childIndex);
  SoNode* getChild(int index) const;
  int findChild(SoNode* child) const;
  int getNumChildren() const;
  void removeChild(int index);
  void removeChild(SoNode* child) { removeChild(findChild(child)); }
  SoGroup* getContainerNode() const { return m_container; }
  SoChildList* getChildren() const override { return m_children; }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void search(SoSearchAction* action) override;

protected:
  ~SoNodeKitListPart() override;

private:
  SoChildList* m_children; // holds the container only
  SoGroup* m_container = nullptr;
  SoType m_containerType;
  SoTypeList m_childTypes;
};

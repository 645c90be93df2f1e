#pragma once
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/SbBox3f.h>
#include <Quillon/nodes/SoGroup.h>

class SoCache;

// Group that saves the traversal state before its children and restores it after.
class SoSeparator : public SoGroup
{
  SO_NODE_HEADER(SoSeparator)
public:
  enum CacheEnabled
  {
    OFF,
    ON,
    AUTO
  };
  SoSFEnum renderCaching;
  SoSFEnum boundingBoxCaching;
  SoSFEnum renderCulling;
  SoSFEnum pickCulling;

  SoSeparator();
  explicit SoSeparator(int numChildren);
  static void initClass();
  static void exitClass();

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;
  SbBool affectsState() const override { return FALSE; }
  void notify(SoNotList* list) override;

protected:
  ~SoSeparator() override;

private:
  void construct();
  // The children's box in the separator's space, kept while the state it read still matches
  // and nothing below changes (boundingBoxCaching ON or AUTO).
  struct BoxCache;
  BoxCache* m_boxCache = nullptr;
};

// Separator whose children are drawn after the rest of the scene, on top.
class SoAnnotation : public SoSeparator
{
  SO_NODE_HEADER(SoAnnotation)
public:
  SoAnnotation();
  static void initClass();
  static void exitClass();

protected:
  ~SoAnnotation() override = default;
};

// Group that saves and restores only the model matrix.
class SoTransformSeparator : public SoGroup
{
  SO_NODE_HEADER(SoTransformSeparator)
public:
  SoTransformSeparator();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void rayPick(SoRayPickAction* action) override;

protected:
  ~SoTransformSeparator() override = default;
};

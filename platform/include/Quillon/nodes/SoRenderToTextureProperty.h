#pragma once
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFVec2i32.h>
#include <Quillon/nodes/SoNode.h>
#include <Quillon/nodes/SoSubNode.h>

class SoGLRenderAction;
class SoRenderToTarget;
class SoTexture;

// Makes a texture's image the rendering of a scene (the nodes of `node`, in order), done by
// the texture before it is bound (SoTexture2::renderToTextureProperty).
class SoRenderToTextureProperty : public SoNode
{
  SO_NODE_HEADER(SoRenderToTextureProperty)
public:
  enum Component
  {
    RGB = 0,
    RGB_ALPHA = 1,
    DEPTH = 2
  };
  enum UpdatePolicy
  {
    EACH_FRAME = 0,
    WHEN_NEEDED = 1, // again after a change of the property or its scene
    ONCE = 2
  };
  SoMFNode node;
  SoSFEnum component;
  SoSFEnum updatePolicy;
  SoSFVec2i32 size;
  SoSFColor backgroundColor;

  SoRenderToTextureProperty();
  static void initClass();
  static void exitClass();

  // Renders the scene into the texture when the policy asks for it.
  void renderInto(SoGLRenderAction* action, SoTexture* texture);
  void notify(SoNotList* list) override;

protected:
  ~SoRenderToTextureProperty() override;

private:
  SoRenderToTarget* m_target = nullptr;
  bool m_needsUpdate = true;
};

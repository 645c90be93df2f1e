#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoRenderToTextureProperty.h>
#include <Quillon/nodes/SoTexture.h>

#include "../nodes/SoNodeClassSource.h"

SO_NODE_SOURCE(SoRenderToTextureProperty)
QLN_NODE_CLASS_FUNCTIONS(SoRenderToTextureProperty, SoNode, "Node")

SoRenderToTextureProperty::SoRenderToTextureProperty()
{
  SO_NODE_CONSTRUCTOR(SoRenderToTextureProperty);
  SO_NODE_ADD_FIELD(node, (nullptr));
  node.setNum(0);
  SO_NODE_ADD_FIELD(component, (RGB));
  SO_NODE_ADD_FIELD(updatePolicy, (WHEN_NEEDED));
  SO_NODE_ADD_FIELD(size, (SbVec2i32(256, 256)));
  SO_NODE_ADD_FIELD(backgroundColor, (SbColor(0.f, 0.f, 0.f)));
  SO_NODE_DEFINE_ENUM_VALUE(Component, RGB);
  SO_NODE_DEFINE_ENUM_VALUE(Component, RGB_ALPHA);
  SO_NODE_DEFINE_ENUM_VALUE(Component, DEPTH);
  SO_NODE_SET_SF_ENUM_TYPE(component, Component);
  SO_NODE_DEFINE_ENUM_VALUE(UpdatePolicy, EACH_FRAME);
  SO_NODE_DEFINE_ENUM_VALUE(UpdatePolicy, WHEN_NEEDED);
  SO_NODE_DEFINE_ENUM_VALUE(UpdatePolicy, ONCE);
  SO_NODE_SET_SF_ENUM_TYPE(updatePolicy, UpdatePolicy);
}

SoRenderToTextureProperty::~SoRenderToTextureProperty()
{
  if (m_target != nullptr)
    m_target->unref();
}

void SoRenderToTextureProperty::notify(SoNotList* list)
{
  m_needsUpdate = true;
  SoNode::notify(list);
}

void SoRenderToTextureProperty::renderInto(SoGLRenderAction* action, SoTexture* texture)
{
  if (updatePolicy.getValue() != EACH_FRAME && !m_needsUpdate)
    return;
  m_needsUpdate = false;
  if (m_target == nullptr)
  {
    m_target = new SoRenderToTarget;
    m_target->ref();
  }
  // Filled for each rendering, without notifications.
  const SbBool wasEnabled = m_target->enableNotify(FALSE);
  m_target->removeAllChildren();
  for (int i = 0; i < node.getNum(); ++i)
    if (node[i] != nullptr)
      m_target->addChild(node[i]);
  m_target->targets.setNum(0);
  m_target->targets.set1Value(component.getValue() == DEPTH ? SoRenderToTarget::DEPTH : SoRenderToTarget::COLOR0, texture);
  m_target->size.setValue(size.getValue());
  const SbColor& c = backgroundColor.getValue();
  m_target->clearColorValue.setValue(SbVec4f(c[0], c[1], c[2], component.getValue() == RGB ? 1.f : 0.f));
  m_target->enableNotify(wasEnabled);
  // A traversal of its own: the texture's scene does not inherit the state around it.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  SoGLRenderAction render(SbViewportRegion(static_cast<short>(size.getValue()[0]), static_cast<short>(size.getValue()[1])));
  render.setCacheContext(action->getCacheContext());
  render.setTransparencyType(action->getTransparencyType());
  render.apply(m_target);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // The texture refers to this property: the target must not keep a reference back to it.
  m_target->enableNotify(FALSE);
  m_target->targets.setNum(0);
  m_target->removeAllChildren();
  m_target->enableNotify(wasEnabled);
}

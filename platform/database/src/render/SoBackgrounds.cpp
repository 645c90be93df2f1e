#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoTraversalPass.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/nodes/SoBackground.h>

#include "../draw/SoGLShapeDrawer.h"
#include "../nodes/SoNodeClassSource.h"

SO_NODE_ABSTRACT_SOURCE(SoBackground)
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoBackground, SoNode, "Node")
SO_NODE_SOURCE(SoGradientBackground)
QLN_NODE_CLASS_FUNCTIONS(SoGradientBackground, SoBackground, "Background")

SoBackground::SoBackground() { SO_NODE_CONSTRUCTOR(SoBackground); }

void SoBackground::GLRender(SoGLRenderAction* action)
{
  SoState* state = action->getState();
  const SoTraversalPass* pass = SoMultiPassElement::getTraversalPass(state);
  if (pass != nullptr && !pass->isOfType(SoTraversalPassMain::getClassTypeId()))
    return;
  SoState::PushPop scope(state);
  SoModelMatrixElement::makeIdentity(state, this);
  SoViewingMatrixElement::set(state, this, SbMatrix::identity());
  SoProjectionMatrixElement::set(state, this, SbMatrix::identity());
  SoDepthBufferElement::set(state, FALSE, FALSE, SbEnums::COMP_FUNC_ALWAYS, SbVec2f(0.f, 1.f));
  SoLightModelElement::set(state, this, 0); // base colour
  SoShaderProgramElement::set(state, this, nullptr);
  drawBackground(action);
}

SoGradientBackground::SoGradientBackground()
{
  SO_NODE_CONSTRUCTOR(SoGradientBackground);
  SO_NODE_ADD_FIELD(color0, (SbColor(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(color1, (SbColor(1.f, 1.f, 1.f)));
  SO_NODE_ADD_FIELD(swapColors, (FALSE));
}

void SoGradientBackground::drawBackground(SoGLRenderAction* action)
{
  SbColor bottom = color0.getValue();
  SbColor top = color1.getValue();
  if (swapColors.getValue())
    std::swap(bottom, top);
  // Corners (x, y) in normalised device coordinates; colour 0 below, 1 above.
  const float corners[4][2] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  SoPrimitiveVertex v[4];
  for (int i = 0; i < 4; ++i)
  {
    v[i].setPoint(SbVec3f(corners[i][0], corners[i][1], 0.f));
    v[i].setNormal(SbVec3f(0.f, 0.f, 1.f));
    v[i].setMaterialIndex(corners[i][1] > 0.f ? 1 : 0);
  }
  quillon::draw::PrimitiveBatch batch;
  batch.addTriangle(&v[0], &v[1], &v[2]);
  batch.addTriangle(&v[0], &v[2], &v[3]);
  batch.setColors({SbVec4f(bottom[0], bottom[1], bottom[2], 1.f), SbVec4f(top[0], top[1], top[2], 1.f)});
  batch.draw(action->getState());
}

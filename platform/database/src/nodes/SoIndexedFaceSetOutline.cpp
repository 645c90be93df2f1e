#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoIndexedFaceSetOutline.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/SoGLGlew.h>

#include <algorithm>

#include "SoNodeClassSource.h"

SO_NODE_SOURCE(SoIndexedFaceSetOutline)
QLN_NODE_CLASS_FUNCTIONS(SoIndexedFaceSetOutline, SoIndexedFaceSet, "IndexedFaceSet")

SoIndexedFaceSetOutline::SoIndexedFaceSetOutline()
{
  SO_NODE_CONSTRUCTOR(SoIndexedFaceSetOutline);
  SO_NODE_ADD_FIELD(outline, (DISABLED));
  SO_NODE_ADD_FIELD(faceColorMode, (CONTOURING));
  SO_NODE_ADD_FIELD(lineColorMode, (COLOR));
  SO_NODE_ADD_FIELD(faceColor, (SbColor(0.8f, 0.8f, 0.8f)));
  SO_NODE_ADD_FIELD(lineColor, (SbColor(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(transparency, (0.f));
  SO_NODE_ADD_FIELD(lineWidth, (1.f));
  SO_NODE_ADD_FIELD(fading, (FALSE));
  SO_NODE_DEFINE_ENUM_VALUE(Outline, SCREENSPACE);
  SO_NODE_DEFINE_ENUM_VALUE(Outline, MODELSPACE);
  SO_NODE_DEFINE_ENUM_VALUE(Outline, DISABLED);
  SO_NODE_SET_SF_ENUM_TYPE(outline, Outline);
  SO_NODE_DEFINE_ENUM_VALUE(ColorMode, COLOR);
  SO_NODE_DEFINE_ENUM_VALUE(ColorMode, CONTOURING);
  SO_NODE_SET_SF_ENUM_TYPE(faceColorMode, ColorMode);
  SO_NODE_SET_SF_ENUM_TYPE(lineColorMode, ColorMode);
}

namespace
{
// Replaces the state's colours by one colour.
void setUniformColor(SoState* state, SoNode* node, const SbColor& color, float transparency)
{
  SoMaterialValues m = SoMaterialElement::get(state);
  m.diffuse = color;
  m.transparency = transparency;
  SoMaterialElement::set(state, node, m);
  SoDiffuseColorElement::set(state, node, {SbVec4f(color[0], color[1], color[2], 1.f - transparency)});
}
} // namespace

void SoIndexedFaceSetOutline::GLRender(SoGLRenderAction* action)
{
  const int style = SoDrawStyleElement::get(action->getState());
  if (outline.getValue() == DISABLED || m_bypass || style != SoDrawStyle::FILLED)
  {
    SoIndexedFaceSet::GLRender(action);
    return;
  }
  SoState* state = action->getState();
  {
    // Faces pushed back so that their edges win the depth test.
    SoState::PushPop level(state);
    SoPolygonOffsetElement::set(state, this, 1.f, 1.f, SoPolygonOffset::FILLED, TRUE);
    if (faceColorMode.getValue() == COLOR)
      setUniformColor(state, this, faceColor.getValue(), transparency.getValue());
    SoIndexedFaceSet::GLRender(action);
  }
  SoState::PushPop level(state);
  SoDrawStyleElement::set(state, this, SoDrawStyle::LINES);
  SoLightModelElement::set(state, this, SoLightModel::BASE_COLOR);
  if (lineColorMode.getValue() == COLOR)
    setUniformColor(state, this, lineColor.getValue(), 0.f);
  glLineWidth(std::max(1.f, lineWidth.getValue()));
  SoIndexedFaceSet::GLRender(action);
  glLineWidth(1.f);
}

#include <algorithm>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoPropertyNodes.h>

#include "SoNodeClassSource.h"

// The traversals that carry these properties all go through doAction.
#define QLN_PROPERTY_TRAVERSALS(className)                                                                             \
  QLN_FORWARD_TO_DO_ACTION(className, GLRender, SoGLRenderAction)                                                      \
  QLN_FORWARD_TO_DO_ACTION(className, callback, SoCallbackAction)                                                      \
  QLN_FORWARD_TO_DO_ACTION(className, pick, SoPickAction)                                                              \
  QLN_FORWARD_TO_DO_ACTION(className, rayPick, SoRayPickAction)

QLN_PROPERTY_TRAVERSALS(SoMaterial)
QLN_PROPERTY_TRAVERSALS(SoBaseColor)
QLN_PROPERTY_TRAVERSALS(SoDrawStyle)
QLN_PROPERTY_TRAVERSALS(SoPickStyle)
QLN_PROPERTY_TRAVERSALS(SoMaterialBinding)
QLN_PROPERTY_TRAVERSALS(SoLightModel)
QLN_PROPERTY_TRAVERSALS(SoFont)
QLN_PROPERTY_TRAVERSALS(SoShapeHints)
QLN_PROPERTY_TRAVERSALS(SoPolygonOffset)
QLN_PROPERTY_TRAVERSALS(SoTextureUnit)
QLN_PROPERTY_TRAVERSALS(SoNormal)

void SoNormal::doAction(SoAction* action)
{
  if (vector.isIgnored())
    return;
  SoNormalElement::set(action->getState(), this,
                       std::vector<SbVec3f>(vector.getValues(0), vector.getValues(0) + vector.getNum()));
}

void SoShapeHints::doAction(SoAction* action)
{
  SoState* state = action->getState();
  int ordering, type, face;
  SoShapeHintsElement::get(state, ordering, type, face);
  if (!vertexOrdering.isIgnored())
    ordering = vertexOrdering.getValue();
  if (!shapeType.isIgnored())
    type = shapeType.getValue();
  if (!faceType.isIgnored())
    face = faceType.getValue();
  SoShapeHintsElement::set(state, this, ordering, type, face);
  if (!creaseAngle.isIgnored())
    SoCreaseAngleElement::set(state, this, creaseAngle.getValue());
}

void SoPolygonOffset::doAction(SoAction* action)
{
  SoPolygonOffsetElement::set(action->getState(), this, factor.getValue(), units.getValue(), styles.getValue(),
                              on.getValue());
}

void SoTextureUnit::doAction(SoAction* action)
{
  if (!unit.isIgnored())
    SoTextureUnitElement::set(action->getState(), this, unit.getValue());
}

void SoMaterial::doAction(SoAction* action)
{
  SoState* state = action->getState();
  SoMaterialValues m = SoMaterialElement::get(state);
  if (ambientColor.getNum() > 0 && !ambientColor.isIgnored())
    m.ambient = ambientColor[0];
  const bool colorsKept = SoColorOverrideElement::get(state);
  if (diffuseColor.getNum() > 0 && !diffuseColor.isIgnored() && !colorsKept)
    m.diffuse = diffuseColor[0];
  if (specularColor.getNum() > 0 && !specularColor.isIgnored())
    m.specular = specularColor[0];
  if (emissiveColor.getNum() > 0 && !emissiveColor.isIgnored())
    m.emissive = emissiveColor[0];
  if (shininess.getNum() > 0 && !shininess.isIgnored())
    m.shininess = shininess[0];
  if (transparency.getNum() > 0 && !transparency.isIgnored() && !colorsKept)
    m.transparency = transparency[0];
  SoMaterialElement::set(state, this, m);
  if ((!diffuseColor.isIgnored() || !transparency.isIgnored()) && !colorsKept)
  {
    std::vector<SbVec4f> colors;
    const int n = std::max(diffuseColor.getNum(), transparency.getNum());
    for (int i = 0; i < n; ++i)
    {
      const SbColor& d = diffuseColor.getNum() > 0 ? diffuseColor[std::min(i, diffuseColor.getNum() - 1)] : m.diffuse;
      const float t = transparency.getNum() > 0 ? transparency[std::min(i, transparency.getNum() - 1)] : m.transparency;
      colors.emplace_back(d[0], d[1], d[2], 1.f - t);
    }
    SoDiffuseColorElement::set(state, this, colors);
  }
}

void SoBaseColor::doAction(SoAction* action)
{
  if (rgb.getNum() == 0 || rgb.isIgnored() || SoColorOverrideElement::get(action->getState()))
    return;
  SoMaterialValues m = SoMaterialElement::get(action->getState());
  m.diffuse = rgb[0];
  SoMaterialElement::set(action->getState(), this, m);
  std::vector<SbVec4f> colors;
  for (int i = 0; i < rgb.getNum(); ++i)
    colors.emplace_back(rgb[i][0], rgb[i][1], rgb[i][2], 1.f - m.transparency);
  SoDiffuseColorElement::set(action->getState(), this, colors);
}

void SoDrawStyle::doAction(SoAction* action)
{
  if (!style.isIgnored())
    SoDrawStyleElement::set(action->getState(), this, style.getValue());
}

void SoPickStyle::doAction(SoAction* action)
{
  if (!style.isIgnored())
    SoPickStyleElement::set(action->getState(), this, style.getValue());
}

void SoMaterialBinding::doAction(SoAction* action)
{
  if (!value.isIgnored())
    SoMaterialBindingElement::set(action->getState(), this, value.getValue());
}

void SoLightModel::doAction(SoAction* action)
{
  if (!model.isIgnored())
    SoLightModelElement::set(action->getState(), this, model.getValue());
}

void SoFont::doAction(SoAction* action)
{
  if (!name.isIgnored())
    SoFontNameElement::set(action->getState(), this, name.getValue());
  if (!size.isIgnored())
    SoFontSizeElement::set(action->getState(), this, size.getValue());
}

SO_NODE_SOURCE(SoMaterial)
QLN_NODE_CLASS_FUNCTIONS(SoMaterial, SoNode, "Node")

SoMaterial::SoMaterial()
{
  SO_NODE_CONSTRUCTOR(SoMaterial);
  SO_NODE_ADD_FIELD(ambientColor, (SbColor(0.2f, 0.2f, 0.2f)));
  SO_NODE_ADD_FIELD(diffuseColor, (SbColor(0.8f, 0.8f, 0.8f)));
  SO_NODE_ADD_FIELD(specularColor, (SbColor(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(emissiveColor, (SbColor(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(shininess, (0.2f));
  SO_NODE_ADD_FIELD(transparency, (0.f));
}

SO_NODE_SOURCE(SoBaseColor)
QLN_NODE_CLASS_FUNCTIONS(SoBaseColor, SoNode, "Node")

SoBaseColor::SoBaseColor()
{
  SO_NODE_CONSTRUCTOR(SoBaseColor);
  SO_NODE_ADD_FIELD(rgb, (SbColor(0.8f, 0.8f, 0.8f)));
}

SO_NODE_SOURCE(SoDrawStyle)
QLN_NODE_CLASS_FUNCTIONS(SoDrawStyle, SoNode, "Node")

SoDrawStyle::SoDrawStyle()
{
  SO_NODE_CONSTRUCTOR(SoDrawStyle);
  SO_NODE_ADD_FIELD(style, (FILLED));
  SO_NODE_ADD_FIELD(pointSize, (0.f));
  SO_NODE_ADD_FIELD(lineWidth, (0.f));
  SO_NODE_ADD_FIELD(linePattern, (0xffff));
  SO_NODE_ADD_FIELD(linePatternScaleFactor, (1));
  SO_NODE_DEFINE_ENUM_VALUE(Style, FILLED);
  SO_NODE_DEFINE_ENUM_VALUE(Style, LINES);
  SO_NODE_DEFINE_ENUM_VALUE(Style, POINTS);
  SO_NODE_DEFINE_ENUM_VALUE(Style, INVISIBLE);
  SO_NODE_SET_SF_ENUM_TYPE(style, Style);
}

SO_NODE_SOURCE(SoShapeHints)
QLN_NODE_CLASS_FUNCTIONS(SoShapeHints, SoNode, "Node")

SoShapeHints::SoShapeHints()
{
  SO_NODE_CONSTRUCTOR(SoShapeHints);
  SO_NODE_ADD_FIELD(vertexOrdering, (UNKNOWN_ORDERING));
  SO_NODE_ADD_FIELD(shapeType, (UNKNOWN_SHAPE_TYPE));
  SO_NODE_ADD_FIELD(faceType, (CONVEX));
  SO_NODE_ADD_FIELD(creaseAngle, (0.f));
  SO_NODE_DEFINE_ENUM_VALUE(VertexOrdering, UNKNOWN_ORDERING);
  SO_NODE_DEFINE_ENUM_VALUE(VertexOrdering, CLOCKWISE);
  SO_NODE_DEFINE_ENUM_VALUE(VertexOrdering, COUNTERCLOCKWISE);
  SO_NODE_DEFINE_ENUM_VALUE(ShapeType, UNKNOWN_SHAPE_TYPE);
  SO_NODE_DEFINE_ENUM_VALUE(ShapeType, SOLID);
  SO_NODE_DEFINE_ENUM_VALUE(FaceType, UNKNOWN_FACE_TYPE);
  SO_NODE_DEFINE_ENUM_VALUE(FaceType, CONVEX);
  SO_NODE_SET_SF_ENUM_TYPE(vertexOrdering, VertexOrdering);
  SO_NODE_SET_SF_ENUM_TYPE(shapeType, ShapeType);
  SO_NODE_SET_SF_ENUM_TYPE(faceType, FaceType);
}

SO_NODE_SOURCE(SoPickStyle)
QLN_NODE_CLASS_FUNCTIONS(SoPickStyle, SoNode, "Node")

SoPickStyle::SoPickStyle()
{
  SO_NODE_CONSTRUCTOR(SoPickStyle);
  SO_NODE_ADD_FIELD(style, (SHAPE));
  SO_NODE_DEFINE_ENUM_VALUE(Style, SHAPE);
  SO_NODE_DEFINE_ENUM_VALUE(Style, BOUNDING_BOX);
  SO_NODE_DEFINE_ENUM_VALUE(Style, UNPICKABLE);
  SO_NODE_SET_SF_ENUM_TYPE(style, Style);
}

SO_NODE_SOURCE(SoMaterialBinding)
QLN_NODE_CLASS_FUNCTIONS(SoMaterialBinding, SoNode, "Node")

SoMaterialBinding::SoMaterialBinding()
{
  SO_NODE_CONSTRUCTOR(SoMaterialBinding);
  SO_NODE_ADD_FIELD(value, (OVERALL));
  QLN_DEFINE_BINDING_ENUM_VALUES();
  SO_NODE_SET_SF_ENUM_TYPE(value, Binding);
}

SO_NODE_SOURCE(SoNormalBinding)
QLN_NODE_CLASS_FUNCTIONS(SoNormalBinding, SoNode, "Node")

SoNormalBinding::SoNormalBinding()
{
  SO_NODE_CONSTRUCTOR(SoNormalBinding);
  SO_NODE_ADD_FIELD(value, (PER_VERTEX_INDEXED));
  QLN_DEFINE_BINDING_ENUM_VALUES();
  SO_NODE_SET_SF_ENUM_TYPE(value, Binding);
}

SO_NODE_SOURCE(SoLightModel)
QLN_NODE_CLASS_FUNCTIONS(SoLightModel, SoNode, "Node")

SoLightModel::SoLightModel()
{
  SO_NODE_CONSTRUCTOR(SoLightModel);
  SO_NODE_ADD_FIELD(model, (PHONG));
  SO_NODE_DEFINE_ENUM_VALUE(Model, BASE_COLOR);
  SO_NODE_DEFINE_ENUM_VALUE(Model, PHONG);
  SO_NODE_SET_SF_ENUM_TYPE(model, Model);
}

SO_NODE_SOURCE(SoFont)
QLN_NODE_CLASS_FUNCTIONS(SoFont, SoNode, "Node")

SoFont::SoFont()
{
  SO_NODE_CONSTRUCTOR(SoFont);
  SO_NODE_ADD_FIELD(name, (SbName("defaultFont")));
  SO_NODE_ADD_FIELD(size, (10.f));
}

SO_NODE_SOURCE(SoNormal)
QLN_NODE_CLASS_FUNCTIONS(SoNormal, SoNode, "Node")

SoNormal::SoNormal()
{
  SO_NODE_CONSTRUCTOR(SoNormal);
  SO_NODE_ADD_FIELD(vector, (SbVec3f(0.f, 0.f, 1.f)));
  vector.setNum(0);
  vector.setDefault(TRUE);
}

SO_NODE_SOURCE(SoPolygonOffset)
QLN_NODE_CLASS_FUNCTIONS(SoPolygonOffset, SoNode, "Node")

SoPolygonOffset::SoPolygonOffset()
{
  SO_NODE_CONSTRUCTOR(SoPolygonOffset);
  SO_NODE_ADD_FIELD(factor, (1.f));
  SO_NODE_ADD_FIELD(units, (1.f));
  SO_NODE_ADD_FIELD(styles, (FILLED));
  SO_NODE_ADD_FIELD(on, (TRUE));
  SO_NODE_DEFINE_ENUM_VALUE(Style, FILLED);
  SO_NODE_DEFINE_ENUM_VALUE(Style, LINES);
  SO_NODE_DEFINE_ENUM_VALUE(Style, POINTS);
  SO_NODE_SET_SF_ENUM_TYPE(styles, Style);
}

SO_NODE_SOURCE(SoTextureUnit)
QLN_NODE_CLASS_FUNCTIONS(SoTextureUnit, SoNode, "Node")

SoTextureUnit::SoTextureUnit()
{
  SO_NODE_CONSTRUCTOR(SoTextureUnit);
  SO_NODE_ADD_FIELD(unit, (0));
}

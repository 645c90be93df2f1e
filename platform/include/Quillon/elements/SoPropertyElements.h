#pragma once
#include <Quillon/SbColor.h>
#include <Quillon/SbName.h>
#include <Quillon/elements/SoValueElement.h>

// Elements set by the property nodes and read by shapes, pickers and the callback action.
#define QLN_VALUE_ELEMENT_CLASS(className, valueType, defaultValue)                                                    \
  class className : public SoReplacedValueElementT<valueType, className>                                               \
  {                                                                                                                    \
    SO_ELEMENT_HEADER(className)                                                                                       \
  public:                                                                                                              \
    className() { SO_ELEMENT_CONSTRUCTOR(className); }                                                                 \
    static void initClass();                                                                                           \
    static void exitClass();                                                                                           \
    static valueType getDefault() { return defaultValue; }                                                             \
  };

// Pick style: 0 shape, 1 bounding box, 2 unpickable.
QLN_VALUE_ELEMENT_CLASS(SoPickStyleElement, int, 0)
// Draw style: 0 filled, 1 lines, 2 points, 3 invisible.
QLN_VALUE_ELEMENT_CLASS(SoDrawStyleElement, int, 0)
// Light model: 0 base colour, 1 Phong.
QLN_VALUE_ELEMENT_CLASS(SoLightModelElement, int, 1)
QLN_VALUE_ELEMENT_CLASS(SoMaterialBindingElement, int, 2)
// Child chosen by the last switch, for switches set to inherit it (-1: none).
QLN_VALUE_ELEMENT_CLASS(SoSwitchElement, int, -1)
QLN_VALUE_ELEMENT_CLASS(SoFontNameElement, SbName, SbName("defaultFont"))
QLN_VALUE_ELEMENT_CLASS(SoFontSizeElement, float, 10.f)

// First values of the current material (a material node or a base colour).
struct SoMaterialValues
{
  SbColor ambient{0.2f, 0.2f, 0.2f};
  SbColor diffuse{0.8f, 0.8f, 0.8f};
  SbColor specular{0.f, 0.f, 0.f};
  SbColor emissive{0.f, 0.f, 0.f};
  float shininess = 0.2f;
  float transparency = 0.f;
  bool hasTransparency = false; // set by nodes that draw transparently whatever the material
  friend bool operator==(const SoMaterialValues& a, const SoMaterialValues& b)
  {
    return a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.emissive == b.emissive && a.shininess == b.shininess && a.transparency == b.transparency &&
           a.hasTransparency == b.hasTransparency;
  }
};

class SoMaterialElement : public SoReplacedValueElementT<SoMaterialValues, SoMaterialElement>
{
  SO_ELEMENT_HEADER(SoMaterialElement)
public:
  SoMaterialElement() { SO_ELEMENT_CONSTRUCTOR(SoMaterialElement); }
  static void initClass();
  static void exitClass();
  static SoMaterialValues getDefault() { return SoMaterialValues(); }
  using SoReplacedValueElementT<SoMaterialValues, SoMaterialElement>::get;

  static const SbColor& getAmbient(SoState* state) { return get(state).ambient; }
  static const SbColor& getDiffuse(SoState* state) { return get(state).diffuse; }
  static const SbColor& getSpecular(SoState* state) { return get(state).specular; }
  static const SbColor& getEmissive(SoState* state) { return get(state).emissive; }
  static float getShininess(SoState* state) { return get(state).shininess; }
  // Only the first value of each material property is kept: every index answers it.
  static float getTransparency(SoState* state, int index = 0)
  {
    (void)index;
    return get(state).transparency;
  }
  static SbBool isTransparent(SoState* state)
  {
    const SoMaterialValues& m = get(state);
    return m.transparency > 0.f || m.hasTransparency;
  }
  static void setHasTransparency(SoState* state, SbBool flag)
  {
    SoMaterialValues m = get(state);
    m.hasTransparency = flag != 0;
    set(state, nullptr, m);
  }
  static SbColor getDefaultAmbient() { return SoMaterialValues().ambient; }
  static SbColor getDefaultDiffuse() { return SoMaterialValues().diffuse; }
  static SbColor getDefaultSpecular() { return SoMaterialValues().specular; }
  static SbColor getDefaultEmissive() { return SoMaterialValues().emissive; }
  static float getDefaultShininess() { return SoMaterialValues().shininess; }
  static float getDefaultTransparency() { return SoMaterialValues().transparency; }
};

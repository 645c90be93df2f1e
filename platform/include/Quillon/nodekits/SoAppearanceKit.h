#pragma once
#include <Quillon/nodekits/SoBaseKit.h>

// Kit of the appearance properties: light model, draw style, material, complexity, font.
class SoAppearanceKit : public SoBaseKit
{
  SO_KIT_HEADER(SoAppearanceKit)
  SO_KIT_CATALOG_ENTRY_HEADER(lightModel)
  SO_KIT_CATALOG_ENTRY_HEADER(drawStyle)
  SO_KIT_CATALOG_ENTRY_HEADER(material)
  SO_KIT_CATALOG_ENTRY_HEADER(complexity)
  SO_KIT_CATALOG_ENTRY_HEADER(font)
public:
  SoAppearanceKit();
  static void initClass();
  static void exitClass();

protected:
  ~SoAppearanceKit() override = default;
};

#pragma once
// A render unit that renders one rectangular tile of the master view; the tiles are read back and
// placed side by side. Each component of tileOrigin and tileSize not above 1 is a fraction of the
// master view's width (x) or height (y), a larger one a pixel count.
#include <Clustra/nodes/SoBaseScreen.h>

class SoTileComposer : public SoBaseScreen
{
  SO_NODE_HEADER(SoTileComposer)
public:
  SoTileComposer();
  static void initClass();
  static void exitClass();

  // Lower-left corner of the tile in the master view.
  SoSFVec2f tileOrigin;
  SoSFVec2f tileSize;

protected:
  ~SoTileComposer() override;
};

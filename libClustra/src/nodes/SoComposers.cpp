#include "ClustraNodeClass.h"

#include <Clustra/nodes/SoDepthComposer.h>
#include <Clustra/nodes/SoTileComposer.h>

SO_NODE_SOURCE(SoTileComposer)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoTileComposer, SoBaseScreen)

SoTileComposer::SoTileComposer()
{
  SO_NODE_CONSTRUCTOR(SoTileComposer);
  SO_NODE_ADD_FIELD(tileOrigin, (SbVec2f(0, 0)));
  SO_NODE_ADD_FIELD(tileSize, (SbVec2f(1, 1)));
}

SoTileComposer::~SoTileComposer() = default;

SO_NODE_SOURCE(SoDepthComposer)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoDepthComposer, SoBaseScreen)

SoDepthComposer::SoDepthComposer() { SO_NODE_CONSTRUCTOR(SoDepthComposer); }

SoDepthComposer::~SoDepthComposer() = default;

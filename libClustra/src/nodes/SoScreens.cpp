#include "ClustraNodeClass.h"

#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoBaseScreenImpl.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoScreen.h>

SO_NODE_SOURCE(SoBaseScreen)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoBaseScreen, SoNode)

SoBaseScreen::SoBaseScreen()
{
  SO_NODE_CONSTRUCTOR(SoBaseScreen);
  SO_NODE_ADD_FIELD(display, (":0.0"));
  SO_NODE_ADD_FIELD(name, ("screen"));
  SO_NODE_ADD_FIELD(hostname, ("localhost"));
  SO_NODE_ADD_FIELD(position, (SbVec2f(-1, -1)));
  SO_NODE_ADD_FIELD(size, (SbVec2f(-1, -1)));
  SO_NODE_ADD_FIELD(channelOrigin, (SbVec2f(0, 0)));
  SO_NODE_ADD_FIELD(channelSize, (SbVec2f(1, 1)));
  SO_NODE_ADD_FIELD(nodeid, (-1));
}

SoBaseScreen::~SoBaseScreen() = default;

SO_NODE_SOURCE(SoFlatScreen)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoFlatScreen, SoBaseScreen)

SoFlatScreen::SoFlatScreen()
{
  SO_NODE_CONSTRUCTOR(SoFlatScreen);
  SO_NODE_ADD_FIELD(tileOrigin, (SbVec2f(0, 0)));
  SO_NODE_ADD_FIELD(tileSize, (SbVec2f(1, 1)));
  SO_NODE_ADD_FIELD(softEdgeOverlap, (SbVec4f(0, 0, 0, 0)));
  SO_NODE_ADD_FIELD(softEdgeGamma, (SbVec4f(-1.2f, -1.2f, -1.2f, -1.2f)));
  SO_NODE_ADD_FIELD(view, ("NONE"));
  SO_NODE_ADD_FIELD(rightOverlap, (0.f));
  SO_NODE_ADD_FIELD(leftOverlap, (0.f));
  SO_NODE_ADD_FIELD(topOverlap, (0.f));
  SO_NODE_ADD_FIELD(bottomOverlap, (0.f));
  SO_NODE_ADD_FIELD(viewport, (SbVec4f(-1, -1, -1, -1)));
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, MONOSCOPIC);
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, LEFT_VIEW);
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, RIGHT_VIEW);
  SO_NODE_SET_SF_ENUM_TYPE(cameraMode, CameraMode);
  SO_NODE_ADD_FIELD(cameraMode, (MONOSCOPIC));
  delete m_soBaseScreenImpl;
  m_soBaseScreenImpl = new SoFlatScreenImpl(this);
}

SoFlatScreen::~SoFlatScreen()
{
  delete m_soBaseScreenImpl;
  m_soBaseScreenImpl = nullptr;
}

SO_NODE_SOURCE(SoScreen)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoScreen, SoBaseScreen)

SoScreen::SoScreen()
{
  SO_NODE_CONSTRUCTOR(SoScreen);
  SO_NODE_ADD_FIELD(lowerLeft, (SbVec3f(-1, -1, -1)));
  SO_NODE_ADD_FIELD(lowerRight, (SbVec3f(-1, -1, -1)));
  SO_NODE_ADD_FIELD(upperLeft, (SbVec3f(-1, -1, -1)));
  SO_NODE_ADD_FIELD(upperRight, (SbVec3f(-1, -1, -1)));
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, MONOSCOPIC);
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, LEFT_VIEW);
  SO_NODE_DEFINE_ENUM_VALUE(CameraMode, RIGHT_VIEW);
  SO_NODE_SET_SF_ENUM_TYPE(cameraMode, CameraMode);
  SO_NODE_ADD_FIELD(cameraMode, (MONOSCOPIC));
  delete m_soBaseScreenImpl;
  m_soBaseScreenImpl = new SoScreenImpl(this);
}

SoScreen::~SoScreen()
{
  delete m_soBaseScreenImpl;
  m_soBaseScreenImpl = nullptr;
}

#pragma once
// What every screen (render unit) of a configuration shares: where it runs and which part of its
// window it draws into.
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFVec2f.h>
#include <Quillon/nodes/SoSubNode.h>

class SoBaseScreenImpl;

class SoBaseScreen : public SoNode
{
  SO_NODE_HEADER(SoBaseScreen)
public:
  SoBaseScreen();
  static void initClass();
  static void exitClass();

  SoSFString display;
  SoSFString name;
  SoSFString hostname;
  SoSFVec2f position;
  SoSFVec2f size;
  // Components not above 1 are fractions of the window, larger ones pixels.
  SoSFVec2f channelOrigin;
  SoSFVec2f channelSize;
  // Render unit number, given by the daemon (1, 2, 3 ... in child order).
  SoSFInt32 nodeid;

  SoBaseScreenImpl* getImpl() const { return m_soBaseScreenImpl; }

protected:
  ~SoBaseScreen() override;
  SoBaseScreenImpl* m_soBaseScreenImpl = nullptr;
};

#pragma once
// A render unit that renders the whole view of its own share of the scene; the images are merged
// pixel by pixel by depth.
#include <Clustra/nodes/SoBaseScreen.h>

class SoDepthComposer : public SoBaseScreen
{
  SO_NODE_HEADER(SoDepthComposer)
public:
  SoDepthComposer();
  static void initClass();
  static void exitClass();

protected:
  ~SoDepthComposer() override;
};

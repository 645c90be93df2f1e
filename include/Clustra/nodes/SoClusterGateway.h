#pragma once
// The gateway process between the application and the render units.
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/nodes/SoSubNode.h>

class SoClusterGateway : public SoNode
{
  SO_NODE_HEADER(SoClusterGateway)
public:
  SoClusterGateway();
  static void initClass();
  static void exitClass();

  SoSFString outhostname;
  SoSFString inhostname;
  SoSFUShort port;
  // Render units launched, filled in by the daemon.
  SoSFInt32 numZnrus;

protected:
  ~SoClusterGateway() override;
};

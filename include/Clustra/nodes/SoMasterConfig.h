#pragma once
// The cluster's master node (daemon host) and the settings of the application's connection.
#include <Quillon/fields/SoMFVec2FilePathString.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFShort.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/nodes/SoSubNode.h>

class SoMasterConfig : public SoNode
{
  SO_NODE_HEADER(SoMasterConfig)
public:
  enum NetworkSpeedMode
  {
    SLOW = 0,
    MEDIUM = 1,
    FAST = 2,
    LOCAL = 3
  };
  enum LossyMode
  {
    ALWAYS = 0,
    INTERACTIVE = 1,
    NEVER = 2
  };

  SoMasterConfig();
  static void initClass();
  static void exitClass();

  SoSFString hostname;
  // Daemon port: CLUSTRAD_PORT (default 3456), truncated to 16 bits.
  SoSFUShort port;
  // Pairs (application path, render-unit path) that rewrite file paths.
  SoMFVec2FilePathString remotePathMapping;
  SoSFEnum networkSpeed;
  SoSFShort lossyQuality;
  SoSFEnum lossyMode;
  // Hidden: CLUSTRA_CLUSTERCOM outside render units, else "base".
  SoSFString clusterCom;

protected:
  ~SoMasterConfig() override;
};

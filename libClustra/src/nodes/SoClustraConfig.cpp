#include "ClustraNodeClass.h"

#include <Clustra/ScClustra.h>
#include <Clustra/SoClustra.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoMasterConfig.h>

#include <Quillon/SoOutput.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/actions/SoWriteAction.h>

SO_NODE_SOURCE(SoClustraConfig)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoClustraConfig, SoGroup)

SoClustraConfig::SoClustraConfig()
{
  SO_NODE_CONSTRUCTOR(SoClustraConfig);
  SO_NODE_ADD_FIELD(name, (""));
}

SoClustraConfig::~SoClustraConfig() = default;

void SoClustraConfig::write(SoWriteAction* action)
{
  SoOutput* out = action->getOutput();
  if (out->getStage() == SoOutput::COUNT_REFS)
    out->setHeaderString(ScClustra::getHeader(out->isBinary() != FALSE));
  SoGroup::write(action);
}

SO_NODE_SOURCE(SoMasterConfig)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoMasterConfig, SoNode)

SoMasterConfig::SoMasterConfig()
{
  SO_NODE_CONSTRUCTOR(SoMasterConfig);
  SO_NODE_ADD_FIELD(hostname, ("localhost"));
  SO_NODE_ADD_FIELD(port, (static_cast<unsigned short>(3456)));
  SO_NODE_ADD_FIELD(remotePathMapping, (SbVec2String("", "")));
  SO_NODE_DEFINE_ENUM_VALUE(NetworkSpeedMode, SLOW);
  SO_NODE_DEFINE_ENUM_VALUE(NetworkSpeedMode, MEDIUM);
  SO_NODE_DEFINE_ENUM_VALUE(NetworkSpeedMode, FAST);
  SO_NODE_DEFINE_ENUM_VALUE(NetworkSpeedMode, LOCAL);
  SO_NODE_SET_SF_ENUM_TYPE(networkSpeed, NetworkSpeedMode);
  SO_NODE_ADD_FIELD(networkSpeed, (FAST));
  SO_NODE_ADD_FIELD(lossyQuality, (static_cast<short>(100)));
  SO_NODE_DEFINE_ENUM_VALUE(LossyMode, ALWAYS);
  SO_NODE_DEFINE_ENUM_VALUE(LossyMode, INTERACTIVE);
  SO_NODE_DEFINE_ENUM_VALUE(LossyMode, NEVER);
  SO_NODE_SET_SF_ENUM_TYPE(lossyMode, LossyMode);
  SO_NODE_ADD_FIELD(lossyMode, (INTERACTIVE));
  QLN__ADD_FIELD(clusterCom, ("base"), SoField::HIDDEN_FIELD);

  if (!SoClustra::isZnru())
    clusterCom.setValue(SoPreferences::getString("CLUSTRA_CLUSTERCOM", "base"));
  port.setValue(static_cast<unsigned short>(SoPreferences::getInt("CLUSTRAD_PORT", 3456)));
}

SoMasterConfig::~SoMasterConfig() = default;

SO_NODE_SOURCE(SoClusterGateway)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoClusterGateway, SoNode)

SoClusterGateway::SoClusterGateway()
{
  SO_NODE_CONSTRUCTOR(SoClusterGateway);
  SO_NODE_ADD_FIELD(outhostname, ("localhost"));
  SO_NODE_ADD_FIELD(inhostname, ("localhost"));
  SO_NODE_ADD_FIELD(port, (static_cast<unsigned short>(0)));
  SO_NODE_ADD_FIELD(numZnrus, (0));
}

SoClusterGateway::~SoClusterGateway() = default;

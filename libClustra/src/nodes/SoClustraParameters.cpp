#include "ClustraNodeClass.h"

#include <Clustra/nodes/SoClustraParameters.h>

#include <Quillon/SoPreferences.h>

SO_NODE_SOURCE(SoTileComposerParams)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoTileComposerParams, SoNode)

SoTileComposerParams::SoTileComposerParams()
{
  SO_NODE_CONSTRUCTOR(SoTileComposerParams);
  SO_NODE_ADD_FIELD(hullOptimization, (FALSE));
  SO_NODE_ADD_FIELD(enableLoadBalancing, (FALSE));
  SO_NODE_ADD_FIELD(loadBalancingInterval, (500u));
  SO_NODE_ADD_FIELD(tlbMaxRowDiff, (10u));
  SO_NODE_ADD_FIELD(tlbMaxZnruDiff, (10u));
  SO_NODE_ADD_FIELD(tlbMaxFramePerSec, (30u));
}

SoTileComposerParams::~SoTileComposerParams() = default;

SO_NODE_SOURCE(SoDepthComposerParams)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoDepthComposerParams, SoNode)

SoDepthComposerParams::SoDepthComposerParams()
{
  SO_NODE_CONSTRUCTOR(SoDepthComposerParams);
  SO_NODE_DEFINE_ENUM_VALUE(DepthBits, AUTO);
  SO_NODE_DEFINE_ENUM_VALUE(DepthBits, DEPTH_16);
  SO_NODE_DEFINE_ENUM_VALUE(DepthBits, DEPTH_32);
  SO_NODE_SET_SF_ENUM_TYPE(depthBits, DepthBits);
  SO_NODE_ADD_FIELD(depthBits, (DEPTH_32));
  SO_NODE_ADD_FIELD(hullOptimization, (TRUE));
  SO_NODE_ADD_FIELD(manageDelayedObjects, (TRUE));
  SO_NODE_ADD_FIELD(timing, (FALSE));
  SO_NODE_ADD_FIELD(hullShow, (FALSE));

  switch (SoPreferences::getInt("CLUSTRA_COMPOSE_DEPTH_BIT", 0))
  {
  case 0:
    depthBits.setValue(AUTO);
    break;
  case 16:
    depthBits.setValue(DEPTH_16);
    break;
  case 24:
  case 32:
    depthBits.setValue(DEPTH_32);
    break;
  default:
    break; // other widths are ignored
  }
}

SoDepthComposerParams::~SoDepthComposerParams() = default;

SO_NODE_SOURCE(SoRemoteParams)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoRemoteParams, SoNode)

SoRemoteParams::SoRemoteParams()
{
  SO_NODE_CONSTRUCTOR(SoRemoteParams);
  SO_NODE_DEFINE_ENUM_VALUE(HullOptimization, HULL_ALWAYS);
  SO_NODE_DEFINE_ENUM_VALUE(HullOptimization, HULL_LOSSY);
  SO_NODE_DEFINE_ENUM_VALUE(HullOptimization, HULL_NEVER);
  SO_NODE_SET_SF_ENUM_TYPE(hullOptimization, HullOptimization);
  SO_NODE_ADD_FIELD(hullOptimization, (HULL_LOSSY));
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
}

SoRemoteParams::~SoRemoteParams() = default;

SO_NODE_SOURCE(SoClustraParameters)
CLUSTRA_NODE_CLASS_FUNCTIONS(SoClustraParameters, SoNode)

SoClustraParameters::SoClustraParameters()
{
  SO_NODE_CONSTRUCTOR(SoClustraParameters);
  SO_NODE_ADD_FIELD(tileComposerParams, (new SoTileComposerParams));
  SO_NODE_ADD_FIELD(depthComposerParams, (new SoDepthComposerParams));
  SO_NODE_ADD_FIELD(remoteParams, (new SoRemoteParams));
  SO_NODE_ADD_FIELD(displayZNRU, (FALSE));
  SO_NODE_ADD_FIELD(localCompositing, (FALSE));
  displayZNRU.setValue(SoPreferences::getBool("CLUSTRA_ZNRU_DISPLAY", FALSE));
}

SoClustraParameters::~SoClustraParameters() = default;

namespace
{
template <class T>
T* nodeOfClass(const SoSFNode& field)
{
  SoNode* node = field.getValue();
  return node && node->isOfType(T::getClassTypeId()) ? static_cast<T*>(node) : nullptr;
}
} // namespace

SoTileComposerParams* SoClustraParameters::getTileComposerParams() const
{
  return nodeOfClass<SoTileComposerParams>(tileComposerParams);
}

SoDepthComposerParams* SoClustraParameters::getDepthComposerParams() const
{
  return nodeOfClass<SoDepthComposerParams>(depthComposerParams);
}

SoRemoteParams* SoClustraParameters::getRemoteParam() const { return nodeOfClass<SoRemoteParams>(remoteParams); }

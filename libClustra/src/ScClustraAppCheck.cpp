// Configuration validation of the application.
#include <Clustra/ScClustraApp.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScNodeInfo.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoScreen.h>

#include <string>

namespace
{
// Moves the master's remote transfer settings into the parameters' remote node; values already
// set there win. Without a parameters node one is added to the tree, so the values are kept.
void moveRemoteSettings(SoMasterConfig* master, ScConfig* config)
{
  if (master->networkSpeed.isDefault() && master->lossyQuality.isDefault() && master->lossyMode.isDefault())
    return;
  SoClustraParameters* holder = config->getParametersNode();
  if (!holder)
  {
    holder = new SoClustraParameters;
    config->getClustraConfig()->addChild(holder);
    config->setParametersNode(holder);
  }
  SoRemoteParams* remote = holder->getRemoteParam();
  if (!remote)
  {
    remote = new SoRemoteParams;
    holder->remoteParams.setValue(remote);
  }
  holder->remoteParams.setDefault(FALSE);
  if (remote->networkSpeed.isDefault())
  {
    remote->networkSpeed = master->networkSpeed.getValue();
    master->networkSpeed.setDefault(TRUE);
  }
  if (remote->lossyQuality.isDefault())
  {
    remote->lossyQuality = master->lossyQuality.getValue();
    master->lossyQuality.setDefault(TRUE);
  }
  if (remote->lossyMode.isDefault())
  {
    remote->lossyMode = master->lossyMode.getValue();
    master->lossyMode.setDefault(TRUE);
  }
}

// Sets `slot` from `node` unless it is already set; false (warning posted) for a second one.
template <class T, class Setter>
bool takeOnce(bool alreadySet, const char* className, Setter set)
{
  if (alreadySet)
  {
    ClustraLog.post(ScLog::WARNING_FILTER, "Only one %s node must be defined in your configuration.", className);
    return false;
  }
  set();
  return true;
}

// Class name and position: the third child, a flat screen, is "SoFlatScreen_2".
SbName positionalNetName(const SoNode* node, int index)
{
  std::string typeName = node->getTypeId().getName().getString();
  if (typeName.compare(0, 2, "So") != 0)
    typeName = "So" + typeName;
  return SbName((typeName + "_" + std::to_string(index)).c_str());
}
} // namespace

bool ScClustraApp::checkConfiguration(ScConfig* config)
{
  SoClustraConfig* tree = config->getClustraConfig();
  if (!tree)
    return false;
  const SoType trackerType = SoType::fromName("Tracker");
  const SoType tileType = SoType::fromName("TileComposer");
  const SoType depthType = SoType::fromName("DepthComposer");
  int renderUnits = 0;
  for (int i = 0; i < tree->getNumChildren(); ++i)
  {
    SoNode* child = tree->getChild(i);
    // A tree that came back from the daemon is named as the render units name theirs.
    if (tree != config->getOriginalConfigTree())
      child->setNetName(positionalNetName(child, i));
    bool ok = true;
    if (child->isOfType(SoMasterConfig::getClassTypeId()))
      ok = takeOnce<SoMasterConfig>(config->getMasterConfig() != nullptr, "SoMasterConfig",
                                    [&] { config->setMasterConfig(static_cast<SoMasterConfig*>(child)); });
    else if (!trackerType.isBad() && child->isOfType(trackerType))
      ok = takeOnce<SoNode>(config->getTracker() != nullptr, "SoTracker", [&] { config->setTracker(child); });
    else if (child->isOfType(SoClusterGateway::getClassTypeId()))
      ok = takeOnce<SoClusterGateway>(config->getGatewayNode() != nullptr, "SoClusterGateway",
                                      [&] { config->setGatewayNode(static_cast<SoClusterGateway*>(child)); });
    else if (child->isOfType(SoClustraParameters::getClassTypeId()))
      ok = takeOnce<SoClustraParameters>(config->getParametersNode() != nullptr, "SoClustraParameters",
                                         [&] { config->setParametersNode(static_cast<SoClustraParameters*>(child)); });
    else if (child->isOfType(SoBaseScreen::getClassTypeId()))
    {
      ++renderUnits;
      ScNodeInfo* info = new ScNodeInfo;
      info->setInvNode(child);
      config->addNodeInfo(info);
    }
    if (!ok)
      return false;
  }
  if (SoMasterConfig* master = config->getMasterConfig())
  {
    moveRemoteSettings(master, config);
    if (renderUnits == 0)
    {
      ClustraLog.postError("No render unit defined in your configuration. At least one SoFlatScreen, SoScreen, "
                           "SoTileComposer or SoDepthComposer must appear.");
      return false;
    }
    if (config->getVncConfig())
      for (int k = 0; k < config->getNumNodes(); ++k)
      {
        SoBaseScreen* screen = config->getNode(k);
        if (screen && !screen->isOfType(SoFlatScreen::getClassTypeId()))
        {
          ClustraLog.postError("A VNC configuration does not support a configuration based on %s nodes.",
                               screen->getTypeId().getName().getString());
          return false;
        }
      }
    return true;
  }
  if (config->getGatewayNode())
  {
    ClustraLog.postError("No SoMasterConfig node in your configuration.");
    return false;
  }
  const char* name = tree->name.getValue().getString();
  for (int k = 0; k < config->getNumNodes(); ++k)
  {
    SoBaseScreen* screen = config->getNode(k);
    if (!screen)
      continue;
    const bool composer =
        (!tileType.isBad() && screen->isOfType(tileType)) || (!depthType.isBad() && screen->isOfType(depthType));
    if (!composer)
    {
      ClustraLog.postError("Error in <%s> definition: Multipipe configuration must only be described by TileComposer "
                           "or DepthComposer nodes.",
                           name);
      return false;
    }
    if (k > 0 && config->getNode(0) && screen->getTypeId() != config->getNode(0)->getTypeId())
    {
      ClustraLog.postError("Error in <%s> definition: Multipipe configuration does not currently support "
                           "heterogeneous composer nodes.",
                           name);
      return false;
    }
    if (!screen->display.isDefault())
    {
      ScNodeInfo* info = config->getNodeInfo(k);
      info->setDisplay(screen->display.getValue());
      screen->display = info->getDisplay();
    }
  }
  return true;
}

void ScClustraApp::checkStereoConfiguration(ScConfig* config)
{
  SoClustraConfig* tree = config ? config->getClustraConfig() : nullptr;
  if (!tree)
    return;
  for (int i = 0; i < tree->getNumChildren(); ++i)
  {
    SoNode* child = tree->getChild(i);
    int mode = 0;
    if (child->isOfType(SoFlatScreen::getClassTypeId()))
      mode = static_cast<SoFlatScreen*>(child)->cameraMode.getValue();
    else if (child->isOfType(SoScreen::getClassTypeId()))
      mode = static_cast<SoScreen*>(child)->cameraMode.getValue();
    if (mode != 0)
    {
      m_availableStereo[13] = true;
      return;
    }
    m_availableStereo[13] = false;
  }
}

#include <Clustra/ScNodesInit.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoDepthComposer.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoScreen.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/fields/SoMFVec2FilePathString.h>

void ScNodesInit::initClasses()
{
  if (SoType::fromName("MFVec2FilePathString").isBad())
    SoMFVec2FilePathString::initClass();
  SoBaseScreen::initClass();
  SoClusterGateway::initClass();
  SoDepthComposer::initClass();
  SoFlatScreen::initClass();
  SoMasterConfig::initClass();
  SoScreen::initClass();
  SoTileComposer::initClass();
  SoClustraParameters::initClass();
  SoTileComposerParams::initClass();
  SoDepthComposerParams::initClass();
  SoRemoteParams::initClass();
  SoClustraConfig::initClass();
}

void ScNodesInit::exitClasses()
{
  SoClustraConfig::exitClass();
  SoRemoteParams::exitClass();
  SoDepthComposerParams::exitClass();
  SoTileComposerParams::exitClass();
  SoClustraParameters::exitClass();
  SoTileComposer::exitClass();
  SoScreen::exitClass();
  SoMasterConfig::exitClass();
  SoFlatScreen::exitClass();
  SoDepthComposer::exitClass();
  SoClusterGateway::exitClass();
  SoBaseScreen::exitClass();
}

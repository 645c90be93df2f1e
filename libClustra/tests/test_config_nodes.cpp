// Configuration node classes: registration, defaults, preferences and the V8.0 file form.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Clustra/ScNodesInit.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoScreen.h>
#include <Clustra/nodes/SoDepthComposer.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoSeparator.h>

#include <gtest/gtest.h>

using namespace clustra_test;

namespace
{
const char* const TYPE_NAMES[] = {"BaseScreen",         "ClusterGateway",      "FlatScreen",
                                  "MasterConfig",       "Screen",              "ClustraParameters",
                                  "TileComposerParams", "DepthComposerParams", "RemoteParams",
                                  "ClustraConfig",      "TileComposer",        "DepthComposer"};

class ConfigNodes : public ::testing::Test
{
protected:
  ClustraTestProcess process{0}; // registers the classes and the headers
};
} // namespace

TEST_F(ConfigNodes, ClassesAreRegisteredUnderTheirNames)
{
  for (const char* name : TYPE_NAMES)
    EXPECT_FALSE(SoType::fromName(name).isBad()) << name;
  EXPECT_TRUE(SoType::fromName("FlatScreen").isDerivedFrom(SoBaseScreen::getClassTypeId()));
  EXPECT_TRUE(SoType::fromName("ClustraConfig").isDerivedFrom(SoGroup::getClassTypeId()));
  EXPECT_TRUE(SoType::fromName("TileComposer").isDerivedFrom(SoBaseScreen::getClassTypeId()));
  EXPECT_TRUE(SoType::fromName("DepthComposer").isDerivedFrom(SoBaseScreen::getClassTypeId()));
  ScNodesInit::exitClasses();
  for (const char* name : TYPE_NAMES)
    EXPECT_TRUE(SoType::fromName(name).isBad()) << name;
  EXPECT_TRUE(SoFlatScreen::getClassTypeId().isBad());
  ScNodesInit::initClasses();
  for (const char* name : TYPE_NAMES)
    EXPECT_FALSE(SoType::fromName(name).isBad()) << name;
}

TEST_F(ConfigNodes, Defaults)
{
  SoRef<SoFlatScreen> flat(new SoFlatScreen);
  EXPECT_EQ(flat->display.getValue(), ":0.0");
  EXPECT_EQ(flat->hostname.getValue(), "localhost");
  EXPECT_EQ(flat->nodeid.getValue(), -1);
  EXPECT_EQ(flat->channelSize.getValue(), SbVec2f(1, 1));
  EXPECT_EQ(flat->softEdgeGamma.getValue(), SbVec4f(-1.2f, -1.2f, -1.2f, -1.2f));
  EXPECT_EQ(flat->cameraMode.getValue(), SoFlatScreen::MONOSCOPIC);
  SoRef<SoTileComposer> tile(new SoTileComposer);
  EXPECT_EQ(tile->tileOrigin.getValue(), SbVec2f(0, 0));
  EXPECT_EQ(tile->tileSize.getValue(), SbVec2f(1, 1));
  EXPECT_EQ(tile->hostname.getValue(), "localhost") << "with the fields of every screen";
  SoRef<SoDepthComposer> depth(new SoDepthComposer);
  EXPECT_EQ(depth->channelSize.getValue(), SbVec2f(1, 1));
  SoRef<SoScreen> screen(new SoScreen);
  EXPECT_EQ(screen->upperRight.getValue(), SbVec3f(-1, -1, -1));
  SoRef<SoClusterGateway> gateway(new SoClusterGateway);
  EXPECT_EQ(gateway->port.getValue(), 0);
  EXPECT_EQ(gateway->numZnrus.getValue(), 0);
  SoRef<SoMasterConfig> master(new SoMasterConfig);
  EXPECT_EQ(master->port.getValue(), 3456);
  EXPECT_EQ(master->networkSpeed.getValue(), SoMasterConfig::FAST);
  EXPECT_EQ(master->lossyMode.getValue(), SoMasterConfig::INTERACTIVE);
  ASSERT_EQ(master->remotePathMapping.getNum(), 1);
  EXPECT_EQ(master->clusterCom.getValue(), "base");
  EXPECT_EQ(master->clusterCom.getFieldType(), SoField::HIDDEN_FIELD);
  EXPECT_EQ(master->hostname.getFieldType(), SoField::EXPOSED_FIELD);
}

TEST_F(ConfigNodes, PreferencesReadAtConstruction)
{
  {
    ScopedPreference port("CLUSTRAD_PORT", "70000");
    ScopedPreference com("CLUSTRA_CLUSTERCOM", "mpi");
    SoRef<SoMasterConfig> master(new SoMasterConfig);
    EXPECT_EQ(master->port.getValue(), 4464) << "truncated to 16 bits";
    EXPECT_EQ(master->clusterCom.getValue(), "mpi");
    ClustraTestProcess unit(2);
    SoRef<SoMasterConfig> inUnit(new SoMasterConfig);
    EXPECT_EQ(inUnit->clusterCom.getValue(), "base") << "render units keep the default";
  }
  const std::pair<const char*, int> depths[] = {
      {nullptr, SoDepthComposerParams::AUTO},  {"0", SoDepthComposerParams::AUTO},
      {"16", SoDepthComposerParams::DEPTH_16}, {"24", SoDepthComposerParams::DEPTH_32},
      {"32", SoDepthComposerParams::DEPTH_32}, {"8", SoDepthComposerParams::DEPTH_32}};
  for (const auto& d : depths)
  {
    SoPreferences::setValue("CLUSTRA_COMPOSE_DEPTH_BIT", d.first);
    SoRef<SoDepthComposerParams> p(new SoDepthComposerParams);
    EXPECT_EQ(p->depthBits.getValue(), d.second) << (d.first ? d.first : "unset");
  }
  SoPreferences::setValue("CLUSTRA_COMPOSE_DEPTH_BIT", nullptr);
  ScopedPreference display("CLUSTRA_ZNRU_DISPLAY", "true");
  SoRef<SoClustraParameters> params(new SoClustraParameters);
  EXPECT_TRUE(params->displayZNRU.getValue());
}

TEST_F(ConfigNodes, ParametersOwnFreshParameterNodes)
{
  SoRef<SoClustraParameters> a(new SoClustraParameters);
  SoRef<SoClustraParameters> b(new SoClustraParameters);
  ASSERT_NE(a->getTileComposerParams(), nullptr);
  ASSERT_NE(a->getDepthComposerParams(), nullptr);
  ASSERT_NE(a->getRemoteParam(), nullptr);
  EXPECT_NE(a->getTileComposerParams(), b->getTileComposerParams());
  EXPECT_NE(a->getDepthComposerParams(), b->getDepthComposerParams());
  EXPECT_NE(a->getRemoteParam(), b->getRemoteParam());
  EXPECT_EQ(a->getTileComposerParams()->loadBalancingInterval.getValue(), 500u);
  EXPECT_EQ(a->getRemoteParam()->hullOptimization.getValue(), SoRemoteParams::HULL_LOSSY);
  a->tileComposerParams.setValue(new SoFlatScreen);
  EXPECT_EQ(a->getTileComposerParams(), nullptr) << "a node of another class is not taken";
}

// A configuration written as text is headed V8.0 and reads back with its values.
TEST_F(ConfigNodes, ConfigurationWritesAsV8AndReadsBack)
{
  SoRef<SoClustraConfig> config(new SoClustraConfig);
  config->name = "wall";
  SoMasterConfig* master = new SoMasterConfig;
  master->hostname = "master.local";
  master->remotePathMapping.set1Value(0, SbVec2String("/data", "/mnt/data"));
  config->addChild(master);
  SoFlatScreen* screen = new SoFlatScreen;
  screen->tileOrigin = SbVec2f(0.5f, 0);
  screen->cameraMode = SoFlatScreen::LEFT_VIEW;
  config->addChild(screen);

  SoOutput out;
  SoWriteAction write(&out);
  write.apply(config.ptr());
  const std::string text = out.getString().getString();
  EXPECT_EQ(text.rfind("#Clustra V8.0 ascii", 0), 0u) << text;

  SoInput in;
  in.setBuffer(text.data(), text.size());
  SoRef<SoSeparator> root(SoDB::readAll(&in));
  ASSERT_TRUE(root.ptr()) << text;
  ASSERT_EQ(root->getNumChildren(), 1);
  ASSERT_TRUE(root->getChild(0)->isOfType(SoClustraConfig::getClassTypeId()));
  auto* readConfig = static_cast<SoClustraConfig*>(root->getChild(0));
  EXPECT_EQ(readConfig->name.getValue(), "wall");
  ASSERT_EQ(readConfig->getNumChildren(), 2);
  auto* readMaster = static_cast<SoMasterConfig*>(readConfig->getChild(0));
  EXPECT_EQ(readMaster->hostname.getValue(), "master.local");
  ASSERT_EQ(readMaster->remotePathMapping.getNum(), 1);
  EXPECT_EQ(readMaster->remotePathMapping[0], SbVec2String("/data", "/mnt/data"));
  auto* readScreen = static_cast<SoFlatScreen*>(readConfig->getChild(1));
  EXPECT_EQ(readScreen->tileOrigin.getValue(), SbVec2f(0.5f, 0));
  EXPECT_EQ(readScreen->cameraMode.getValue(), SoFlatScreen::LEFT_VIEW);
}

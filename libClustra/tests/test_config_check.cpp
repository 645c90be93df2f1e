// The application's configuration check: special nodes once each, render units, multi-pipe
// rules, remote settings and the stereo flag.
#include <Clustra/ScClustraApp.h>
#include <Clustra/ScConfig.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoDepthComposer.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
struct CheckCase
{
  const char* name;
  std::function<void(SoClustraConfig*)> build;
  bool accepted;
  const char* message;
};

class ConfigCheck : public ::testing::TestWithParam<CheckCase>
{
protected:
  std::unique_ptr<ScClustraApp> app{new ScClustraApp};
};

SoFlatScreen* screenAt(const char* host)
{
  SoFlatScreen* s = new SoFlatScreen;
  s->hostname = host;
  return s;
}
} // namespace

TEST_P(ConfigCheck, AcceptsOrExplains)
{
  const CheckCase& c = GetParam();
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  tree->name = "wall";
  c.build(tree.ptr());
  testing::internal::CaptureStderr();
  const bool kept = app->addConfiguration(tree.ptr(), SbString());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(kept, c.accepted) << err;
  if (c.message)
  {
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  EXPECT_EQ(tree->getRefCount(), kept ? 2 : 1) << "the list holds a reference of what it keeps";
  app->clearConfigurations();
  EXPECT_EQ(tree->getRefCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ConfigCheck,
    ::testing::Values(
        CheckCase{"MasterAndScreen",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoMasterConfig);
                    t->addChild(screenAt("a"));
                  },
                  true, nullptr},
        CheckCase{"TwoMasters",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoMasterConfig);
                    t->addChild(new SoMasterConfig);
                  },
                  false, "Only one SoMasterConfig node must be defined in your configuration."},
        CheckCase{"TwoGateways",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoClusterGateway);
                    t->addChild(new SoClusterGateway);
                  },
                  false, "Only one SoClusterGateway node must be defined in your configuration."},
        CheckCase{"TwoParameters",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoClustraParameters);
                    t->addChild(new SoClustraParameters);
                  },
                  false, "Only one SoClustraParameters node must be defined in your configuration."},
        CheckCase{"GatewayWithoutMaster",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoClusterGateway);
                    t->addChild(screenAt("a"));
                  },
                  false, "No SoMasterConfig node in your configuration."},
        CheckCase{"MasterWithoutScreens", [](SoClustraConfig* t) { t->addChild(new SoMasterConfig); }, false,
                  "No render unit defined in your configuration."},
        CheckCase{"MultipipeOfFlatScreens", [](SoClustraConfig* t) { t->addChild(screenAt("a")); }, false,
                  "Error in <wall> definition: Multipipe configuration must only be described by TileComposer or "
                  "DepthComposer nodes."},
        CheckCase{"MultipipeWithoutScreens", [](SoClustraConfig*) {}, true, nullptr},
        CheckCase{"MultipipeOfTileComposers",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoTileComposer);
                    t->addChild(new SoTileComposer);
                  },
                  true, nullptr},
        CheckCase{"HeterogeneousComposers",
                  [](SoClustraConfig* t) {
                    t->addChild(new SoTileComposer);
                    t->addChild(new SoDepthComposer);
                  },
                  false,
                  "Error in <wall> definition: Multipipe configuration does not currently support heterogeneous "
                  "composer nodes."}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(ConfigCheckRecord, FillsTheRecordAndMovesRemoteSettings)
{
  ScClustraApp app;
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  master->lossyQuality = static_cast<short>(50);
  master->networkSpeed = SoMasterConfig::SLOW;
  SoClustraParameters* params = new SoClustraParameters;
  params->getRemoteParam()->lossyQuality = static_cast<short>(70);
  tree->addChild(master);
  tree->addChild(params);
  tree->addChild(screenAt("a"));
  tree->addChild(screenAt("b"));
  ScConfig config;
  config.setOriginalConfigTree(tree.ptr());
  ASSERT_TRUE(app.checkConfiguration(&config));
  EXPECT_EQ(config.getMasterConfig(), master);
  EXPECT_EQ(config.getParametersNode(), params);
  ASSERT_EQ(config.getNumNodes(), 2);
  EXPECT_EQ(config.getNode(1)->hostname.getValue(), "b");
  EXPECT_EQ(params->getRemoteParam()->lossyQuality.getValue(), 70) << "the parameters' own value wins";
  EXPECT_FALSE(master->lossyQuality.isDefault()) << "and the master's is left as it was";
  EXPECT_EQ(params->getRemoteParam()->networkSpeed.getValue(), SoRemoteParams::SLOW);
  EXPECT_TRUE(master->networkSpeed.isDefault());
  EXPECT_FALSE(params->remoteParams.isDefault());
}

TEST(ConfigCheckRecord, RemoteSettingsWithoutParametersAreKept)
{
  ScClustraApp app;
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  master->lossyMode = SoMasterConfig::NEVER;
  tree->addChild(master);
  tree->addChild(screenAt("a"));
  ScConfig config;
  config.setOriginalConfigTree(tree.ptr());
  ASSERT_TRUE(app.checkConfiguration(&config));
  ASSERT_NE(config.getParametersNode(), nullptr);
  EXPECT_EQ(config.getParametersNode()->getRemoteParam()->lossyMode.getValue(), SoRemoteParams::NEVER);
  EXPECT_EQ(tree->findChild(config.getParametersNode()), 2) << "attached to the configuration";
}

TEST(ConfigCheckRecord, StereoFlagFollowsTheScreens)
{
  ScClustraApp app;
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  tree->addChild(screenAt("a"));
  SoFlatScreen* left = screenAt("b");
  left->cameraMode = SoFlatScreen::LEFT_VIEW;
  tree->addChild(left);
  ScConfig config;
  config.setOriginalConfigTree(tree.ptr());
  app.checkStereoConfiguration(&config);
  EXPECT_TRUE(app.getAvailableStereo()[13]);
  left->cameraMode = SoFlatScreen::MONOSCOPIC;
  app.checkStereoConfiguration(&config);
  EXPECT_FALSE(app.getAvailableStereo()[13]);
}

TEST(ConfigCheckRecord, TreeFromTheDaemonIsNamedByClassAndPosition)
{
  ScClustraApp app;
  SoRef<SoClustraConfig> original(new SoClustraConfig);
  SoRef<SoClustraConfig> returned(new SoClustraConfig);
  for (SoClustraConfig* tree : {original.ptr(), returned.ptr()})
  {
    tree->addChild(new SoMasterConfig);
    tree->addChild(new SoClustraParameters);
    tree->addChild(screenAt("a"));
  }
  ScConfig config;
  config.setOriginalConfigTree(original.ptr());
  ASSERT_TRUE(app.checkConfiguration(&config));
  EXPECT_EQ(original->getChild(2)->getNetName(), SbName("")) << "the application's own tree keeps its names";

  config.reset();
  config.setOriginalConfigTree(original.ptr());
  config.setClustraConfig(returned.ptr());
  ASSERT_TRUE(app.checkConfiguration(&config));
  EXPECT_EQ(returned->getChild(0)->getNetName(), SbName("SoMasterConfig_0"));
  EXPECT_EQ(returned->getChild(1)->getNetName(), SbName("SoClustraParameters_1"));
  EXPECT_EQ(returned->getChild(2)->getNetName(), SbName("SoFlatScreen_2"));
  EXPECT_EQ(SoBase::getNetNamedBase("SoFlatScreen_2"), returned->getChild(2));
  config.reset();
}

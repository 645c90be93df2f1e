#include "ClustraTestProcess.h"

#include <Clustra/ScClustraApp.h>
#include <Clustra/SoClustra.h>

#include <Quillon/SoModule.h>
#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(SoClustraEntry, NeutralAnswersWithoutProcessObject)
{
  ASSERT_EQ(ClustraInstance, nullptr);
  EXPECT_FALSE(SoClustra::isInitialized());
  EXPECT_FALSE(SoClustra::isConnected());
  EXPECT_FALSE(SoClustra::isRunningCluster());
  EXPECT_FALSE(SoClustra::isRunningMultipipe());
  EXPECT_FALSE(SoClustra::isRunningKVX());
  EXPECT_FALSE(SoClustra::isZnru());
  EXPECT_FALSE(SoClustra::isUsingVnc());
  EXPECT_TRUE(SoClustra::isLocalRedraw());
  EXPECT_EQ(SoClustra::isComposing(), SoClustra::NONE);
  EXPECT_EQ(SoClustra::getNumRenderUnits(), 0);
  SoClustra::connect();
  SoClustra::disconnect();
}

TEST(SoClustraEntry, InitAndFinishCountAndOwnTheApplicationObject)
{
  SoClustra::finish(); // without init: nothing
  EXPECT_FALSE(SoClustra::isInitialized());

  SoClustra::init();
  ScClustra* app = ClustraInstance;
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app, ScClustraApp::getInstance());
  EXPECT_EQ(app->getRank(), 0);
  SoClustra::init();
  EXPECT_EQ(ClustraInstance, app) << "a second init only counts";

  SoClustra::finish();
  EXPECT_TRUE(SoClustra::isInitialized());
  EXPECT_EQ(ClustraInstance, app);
  EXPECT_FALSE(SoClustra::isZnru()) << "the application has rank 0";

  SoClustra::finish();
  EXPECT_FALSE(SoClustra::isInitialized());
  EXPECT_EQ(ClustraInstance, nullptr);
  EXPECT_EQ(ScClustraApp::getInstance(), nullptr);
}

TEST(SoClustraEntry, InitKeepsAnExistingProcessObject)
{
  ClustraTestProcess unit(3);
  SoClustra::init();
  EXPECT_EQ(ClustraInstance, &unit);
  EXPECT_EQ(ScClustraApp::getInstance(), nullptr);
  SoClustra::finish();
  EXPECT_EQ(ClustraInstance, &unit);
}

struct RankCase
{
  int rank;
  bool ownConnection;
  bool connected;
  bool znru;
};

class SoClustraRank : public ::testing::TestWithParam<RankCase>
{
};

TEST_P(SoClustraRank, ConnectionFollowsRankAndState)
{
  const RankCase c = GetParam();
  ClustraTestProcess process(c.rank);
  process.setConnected(c.ownConnection);
  EXPECT_EQ(SoClustra::isConnected(), c.connected);
  EXPECT_EQ(SoClustra::isRunningCluster(), c.connected);
  EXPECT_EQ(SoClustra::isZnru(), c.znru);
}

INSTANTIATE_TEST_SUITE_P(Ranks, SoClustraRank,
                         ::testing::Values(RankCase{-1, false, false, false}, RankCase{-1, true, true, false},
                                           RankCase{0, false, false, false}, RankCase{0, true, true, false},
                                           RankCase{1, false, true, true}, RankCase{7, false, true, true}));

TEST(SoClustraEntry, FailureIsHandledByTheNextConnectionQuery)
{
  ClustraTestProcess app(0);
  app.setConnected(true);
  app.fail();
  EXPECT_FALSE(SoClustra::isConnected()) << "the standard disconnection ran";
  EXPECT_EQ(app.disconnectCount, 1);
  EXPECT_EQ(app.lastDisconnect, ScClustra::STD);
  EXPECT_FALSE(SoClustra::isConnected());
  EXPECT_EQ(app.disconnectCount, 1) << "the failure is consumed once";

  ClustraTestProcess unit(2);
  unit.failAgainOnDisconnect = true;
  unit.fail();
  EXPECT_FALSE(SoClustra::isConnected()) << "a process still failed after disconnecting is not connected";
  unit.failAgainOnDisconnect = false;
  EXPECT_TRUE(SoClustra::isConnected()) << "a render unit counts as connected once the failure is handled";
}

TEST(SoClustraEntry, StateQueriesComeFromTheProcessObject)
{
  ClustraTestProcess app(0);
  app.setComposingMode(SoClustra::DEPTH);
  app.setRunningMultipipe(true);
  EXPECT_EQ(SoClustra::isComposing(), SoClustra::DEPTH);
  EXPECT_TRUE(SoClustra::isRunningMultipipe());
  EXPECT_TRUE(SoClustra::isLocalRedraw());
}

TEST(SoClustraEntry, VersionsAndBanner)
{
  EXPECT_STREQ(SoClustra::getProductName().getString(), "Clustra");
  EXPECT_STREQ(SoClustra::getVersion(), "10.19.0.0");
  EXPECT_STREQ(SoClustra::getCompactVersion(), "10.19");
  const char* date = SoClustra::getCompilationDate();
  ASSERT_EQ(std::strlen(date), 8u);
  EXPECT_EQ(date[2], ':');
  EXPECT_EQ(date[5], ':');
  const SoModule* banner = SoModule::findModule("libqor_clustra.so");
  ASSERT_NE(banner, nullptr);
  EXPECT_STREQ(banner->getVersion().getString(), "10.19.0.0");
  EXPECT_STREQ(banner->getPlatform().getString(), "Linux");
  EXPECT_STREQ(banner->getBuildInfo().getString(), "");
}

TEST(SoClustraEntry, RemoteEnabledKeepsItsFirstAnswer)
{
  SoPreferences::setBool("QLN_REMOTE_ENABLE", TRUE);
  const bool first = SoClustra::isRemoteEnabled();
  EXPECT_TRUE(first);
  SoPreferences::setBool("QLN_REMOTE_ENABLE", FALSE);
  EXPECT_EQ(SoClustra::isRemoteEnabled(), first);
  SoPreferences::setValue("QLN_REMOTE_ENABLE", nullptr);
}

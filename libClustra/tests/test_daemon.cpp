// The daemon program on 127.0.0.1: configuration in, completed configuration or error out, and
// the launcher started with the expected arguments.
#include "ClustraTestProcess.h"
#include "DaemonTestUtils.h"
#include "StreamTestUtils.h"

#include <Clustra/ScDaemon.h>
#include <Clustra/ScException.h>
#include <Clustra/ScMSInterface.h>
#include <Clustra/nodes/SoBaseScreen.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoScreen.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace clustra_test;

namespace
{
std::string configText(SoClustraConfig* config)
{
  SoOutput out;
  SoWriteAction(&out).apply(config);
  return out.getString().getString();
}

int32_t errorCode(const std::pair<ScDaemonMsgType, std::string>& message)
{
  int32_t code = -1;
  if (message.second.size() == 4)
    std::memcpy(&code, message.second.data(), 4);
  return code;
}

// The configuration tree of the daemon's configuration reply, or null; `root` keeps it alive.
SoClustraConfig* replyTree(const std::string& reply, SoRef<SoSeparator>& root)
{
  SoInput in;
  in.setBuffer(reply.data(), reply.size());
  root = SoDB::readAll(&in);
  if (!root.ptr() || root->getNumChildren() == 0 || !root->getChild(0)->isOfType(SoClustraConfig::getClassTypeId()))
    return nullptr;
  return static_cast<SoClustraConfig*>(root->getChild(0));
}

class DaemonTest : public ::testing::Test
{
protected:
  ClustraTestProcess process{0}; // node classes and headers for building and reading trees
};
} // namespace

TEST_F(DaemonTest, ThreeScreensAreNumberedAndLaunched)
{
  Watchdog watchdog(std::chrono::seconds(60));
  Daemon daemon;
  ASSERT_GT(daemon.port, 0);
  SoRef<SoClustraConfig> config(new SoClustraConfig);
  config->name = "three";
  SoMasterConfig* master = new SoMasterConfig;
  master->hostname = "127.0.0.1";
  config->addChild(master);
  for (int i = 0; i < 3; ++i)
  {
    SoFlatScreen* screen = new SoFlatScreen;
    screen->hostname = "127.0.0.1";
    config->addChild(screen);
  }
  const auto messages = daemon.exchange(configText(config.ptr()));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, CMD_SC_AUTO_CONF);
  EXPECT_EQ(messages[0].second, std::string(1, '\0')) << "the resources file was not used";
  ASSERT_EQ(messages[1].first, CMD_SC_FILE);

  SoRef<SoSeparator> root;
  SoClustraConfig* tree = replyTree(messages[1].second, root);
  ASSERT_TRUE(tree) << messages[1].second;
  ASSERT_EQ(tree->getNumChildren(), 6);
  EXPECT_TRUE(tree->getChild(0)->isOfType(SoClustraParameters::getClassTypeId())) << "parameters first";
  ASSERT_TRUE(tree->getChild(1)->isOfType(SoClusterGateway::getClassTypeId())) << "then the gateway";
  auto* gateway = static_cast<SoClusterGateway*>(tree->getChild(1));
  EXPECT_EQ(gateway->port.getValue(), 6543);
  EXPECT_EQ(gateway->numZnrus.getValue(), 3);
  EXPECT_EQ(gateway->inhostname.getValue(), "127.0.0.1");
  for (int i = 0; i < 3; ++i)
  {
    auto* screen = static_cast<SoFlatScreen*>(tree->getChild(3 + i));
    EXPECT_EQ(screen->nodeid.getValue(), i + 1);
    EXPECT_EQ(screen->display.getValue(), "127.0.0.1:0.0");
  }

  ASSERT_TRUE(daemon.waitForLauncher());
  std::string args = readFile(daemon.argsFile);
  std::istringstream words(args);
  std::string hosts, znru, mode, port;
  words >> hosts >> znru >> mode >> port;
  EXPECT_EQ(hosts.rfind("/tmp/sc", 0), 0u) << args;
  EXPECT_EQ(znru, daemon.dir + "/znruD-stub");
  EXPECT_EQ(mode, "base");
  EXPECT_EQ(port, "6543");
  EXPECT_EQ(readFile(daemon.dir + "/hosts-copy"), "127.0.0.1\n127.0.0.1\n127.0.0.1\n127.0.0.1\n")
      << "the gateway host, then one line per screen";
  std::remove(hosts.c_str());
}

TEST_F(DaemonTest, FailuresAnswerWithTheirCodes)
{
  Watchdog watchdog(std::chrono::seconds(60));
  Daemon daemon;
  ASSERT_GT(daemon.port, 0);
  auto unreadable = daemon.exchange("not a configuration");
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].first, CMD_SC_ERR);
  EXPECT_EQ(errorCode(unreadable[0]), 2);

  SoRef<SoClustraConfig> mixed(new SoClustraConfig);
  mixed->addChild(new SoMasterConfig);
  mixed->addChild(new SoFlatScreen);
  mixed->addChild(new SoScreen);
  auto refused = daemon.exchange(configText(mixed.ptr()));
  EXPECT_EQ(errorCode(refused.back()), 2) << "screens of two kinds";

  // The hidden clusterCom field is not written by a write action: the peer's text names it.
  const std::string hostile = "#Clustra V8.0 ascii\nClustraConfig { MasterConfig { hostname \"127.0.0.1\" "
                              "clusterCom \"../../tmp/evil\" } FlatScreen { hostname \"127.0.0.1\" } }\n";
  EXPECT_EQ(errorCode(daemon.exchange(hostile).back()), 2) << "a launcher path from the peer";
  EXPECT_FALSE(daemon.waitForLauncher()) << "nothing was launched";

  // A peer declaring a huge message is dropped; the daemon goes on serving.
  {
    ScMSClient client;
    client.open("127.0.0.1", daemon.port, -1);
    ScDaemonMsgData header;
    std::memset(&header, 0, sizeof(header));
    header.cmd = CMD_SC_FILE;
    const uint32_t huge = 0xF0000000u;
    std::memcpy(header.value, &huge, 4);
    client.send(&header, sizeof(header));
    client.getSocket()->setReceiveDeadline(20000);
    char byte;
    EXPECT_THROW(client.recv(&byte, 1), ScException) << "the daemon closes the connection";
  }
  EXPECT_EQ(errorCode(daemon.exchange("still serving").back()), 2);
}

TEST_F(DaemonTest, MissingProgramsAnswerFourAndFive)
{
  Watchdog watchdog(std::chrono::seconds(60));
  SoRef<SoClustraConfig> config(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  master->hostname = "127.0.0.1";
  config->addChild(master);
  config->addChild(new SoFlatScreen);
  const std::string text = configText(config.ptr());
  {
    Daemon noZnru(false, true);
    ASSERT_GT(noZnru.port, 0);
    EXPECT_EQ(errorCode(noZnru.exchange(text).back()), 4);
  }
  {
    Daemon noLauncher(true, false);
    ASSERT_GT(noLauncher.port, 0);
    EXPECT_EQ(errorCode(noLauncher.exchange(text).back()), 5);
  }
}

TEST_F(DaemonTest, TileComposersAreLaidOutFromTheResourcesFile)
{
  Watchdog watchdog(std::chrono::seconds(60));
  char name[] = "/tmp/clustra_res_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::ofstream(name) << "a:1:127.0.0.1:0.0:\nb:1:127.0.0.1:0.0:\n";
  ::setenv("CLUSTRAD_RESOURCES_FILE", name, 1);
  Daemon daemon;
  ::unsetenv("CLUSTRAD_RESOURCES_FILE");
  ASSERT_GT(daemon.port, 0);
  const auto messages = daemon.exchange("#Clustra V8.0 ascii\nClustraConfig { TileComposer { } TileComposer { } }\n");
  std::remove(name);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].second, std::string(1, '\1')) << "every tile was laid out from the resources";
  ASSERT_EQ(messages[1].first, CMD_SC_FILE);
  SoRef<SoSeparator> root;
  SoClustraConfig* tree = replyTree(messages[1].second, root);
  ASSERT_TRUE(tree) << messages[1].second;
  std::vector<SoTileComposer*> tiles;
  for (int i = 0; i < tree->getNumChildren(); ++i)
    if (tree->getChild(i)->isOfType(SoTileComposer::getClassTypeId()))
      tiles.push_back(static_cast<SoTileComposer*>(tree->getChild(i)));
  ASSERT_EQ(tiles.size(), 2u);
  // Two tiles: the lower and the upper half of the view.
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(tiles[i]->tileOrigin.getValue(), SbVec2f(0.f, 0.5f * i)) << i;
    EXPECT_EQ(tiles[i]->tileSize.getValue(), SbVec2f(1.f, 0.5f)) << i;
  }
  ASSERT_TRUE(daemon.waitForLauncher());
}

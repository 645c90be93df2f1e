// The application process against a real daemon and a gateway of the test: configuration out
// and back, the link to the gateway, commands streamed both ways, and a lost gateway.
#include "ClustraTestProcess.h"
#include "DaemonTestUtils.h"
#include "StreamTestUtils.h"

#include <Clustra/ScClustraApp.h>
#include <Clustra/ScCmd.h>
#include <Clustra/ScOutputBuffer.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScConfig.h>
#include <Clustra/ScSocket.h>
#include <Clustra/ScSymTool.h>
#include <Clustra/SoClustra.h>
#include <Clustra/nodes/SoClusterGateway.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>

#include <Quillon/SbThread.h>
#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

using namespace clustra_test;

namespace
{
// A command of the application, also run when a render unit's reply brings it back.
class EchoCmd : public ScCmd
{
public:
  static EchoCmd* Instance()
  {
    if (!s_instance)
      s_instance = new EchoCmd;
    return s_instance;
  }
  ~EchoCmd() override
  {
    if (s_instance == this)
      s_instance = nullptr;
  }
  void serialize(int32_t value)
  {
    serializeCommand([&] { ScCmd::write(value); });
  }
  void execute() override
  {
    int32_t v = 0;
    if (read(v))
      received.push_back(v);
  }
  const char* getCmdName() const override { return "EchoCmd"; }
  using ScCmd::serialize;
  static std::vector<int32_t> received;

private:
  static EchoCmd* s_instance;
};
EchoCmd* EchoCmd::s_instance = nullptr;
SC_CMD_CLASS(EchoCmd)
std::vector<int32_t> EchoCmd::received;

// Reads one packet (header and payload) from the gateway's side of the link.
std::pair<ScStreamHeader, std::string> readPacket(ScSocket& s)
{
  ScStreamHeader h;
  s.recv(&h, sizeof(h));
  std::string payload(static_cast<size_t>(h.size - 8), '\0');
  if (!payload.empty())
    s.recv(&payload[0], payload.size());
  return {h, payload};
}

int32_t wordAt(const std::string& bytes, size_t offset)
{
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
} // namespace

TEST(Application, ConnectsStreamsAndNoticesALostGateway)
{
  Watchdog watchdog(std::chrono::seconds(90));
  ScopedPreference noFile("CLUSTRA_CONFIG_FILE", "");
  ScopedPreference timer("CLUSTRA_FLUSH_TIMEOUT", "-1");
  Daemon daemon;
  ASSERT_GT(daemon.port, 0);
  ScSocket gatewayListener;
  gatewayListener.create();
  gatewayListener.bind(0);
  gatewayListener.listen(1);

  ScClustraApp app;
  ASSERT_EQ(ClustraInstance, &app);
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  master->hostname = "127.0.0.1";
  master->port = static_cast<unsigned short>(daemon.port);
  tree->addChild(master);
  SoClusterGateway* gateway = new SoClusterGateway;
  gateway->outhostname = "127.0.0.1";
  gateway->port = static_cast<unsigned short>(gatewayListener.getPort());
  tree->addChild(gateway);
  SoFlatScreen* screen = new SoFlatScreen;
  screen->hostname = "127.0.0.1";
  tree->addChild(screen);
  ASSERT_TRUE(app.addConfiguration(tree.ptr(), SbString()));
  app.setSelectedConfiguration(0);

  app.connect();
  ASSERT_TRUE(app.isConnected());
  EXPECT_TRUE(SoClustra::isRunningCluster());
  EXPECT_EQ(app.getNumRunningNodes(), 1) << "the daemon's numZnrus";
  ScSocket link;
  ASSERT_EQ(gatewayListener.accept(link, 5000), 1);
  link.setReceiveDeadline(10000);
  ScConfig* active = app.getActiveConfiguration();
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active->getClustraConfig(), tree.ptr()) << "the daemon's completed copy";
  EXPECT_EQ(active->getNodeByRank(1), active->getNode(0));

  // Application to gateway: the announcement, then the command.
  EchoCmd::Instance()->serialize(41);
  static_cast<ScOutputBuffer*>(app.getOutputBuffer())->flushFromCB();
  const auto sync = readPacket(link);
  EXPECT_EQ(sync.first.type, ScStreamHeader::FULL | ScStreamHeader::CMD);
  EXPECT_EQ(sync.second.substr(8, 7), "EchoCmd");
  const auto command = readPacket(link);
  const short key = EchoCmd::Instance()->getCmdTypeId();
  EXPECT_EQ(wordAt(command.second, 0), key);
  EXPECT_EQ(wordAt(command.second, 4), 41);

  // Gateway to application: a reply executed on the main thread.
  ScStreamHeader reply{16, 0};
  const int32_t body[2] = {key, 99};
  link.send(&reply, sizeof(reply));
  link.send(body, sizeof(body));
  EchoCmd::received.clear();
  for (int i = 0; i < 500 && EchoCmd::received.empty(); ++i)
  {
    app.execute();
    SbThread::sleep_ms(10);
  }
  EXPECT_EQ(EchoCmd::received, std::vector<int32_t>{99});

  // The gateway goes away: the link thread marks the failure, the next query disconnects.
  link.close();
  bool connected = true;
  for (int i = 0; i < 500 && connected; ++i)
  {
    SbThread::sleep_ms(10);
    connected = SoClustra::isConnected();
  }
  EXPECT_FALSE(connected);
  EXPECT_FALSE(app.isConnected());
  EXPECT_EQ(app.getInputBuffer(), nullptr);
  EXPECT_EQ(app.getActiveConfiguration(), nullptr);
}

TEST(Application, ConnectionFailuresAreReported)
{
  ScopedPreference noFile("CLUSTRA_CONFIG_FILE", "");
  ScClustraApp app;
  testing::internal::CaptureStderr();
  app.connect();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No valid active configuration."), std::string::npos);
  EXPECT_NE(err.find("No active configuration can be defined."), std::string::npos);

  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  ScSocket unused;
  unused.create();
  unused.bind(0);
  master->hostname = "127.0.0.1";
  master->port = static_cast<unsigned short>(unused.getPort()); // nobody listens there
  tree->addChild(master);
  tree->addChild(new SoFlatScreen);
  ASSERT_TRUE(app.addConfiguration(tree.ptr(), SbString()));
  app.setSelectedConfiguration(0);
  testing::internal::CaptureStderr();
  app.connect();
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Connection to daemon failed."), std::string::npos) << err;
  EXPECT_FALSE(app.isConnected());
}

TEST(Application, NonStandardDisconnectOnlyMarksFailure)
{
  ScopedPreference noFile("CLUSTRA_CONFIG_FILE", "");
  ScClustraApp app;
  EXPECT_EQ(app.getNumRunningNodes(), 0);
  app.disconnect(ScClustra::FROM_GTA);
  EXPECT_FALSE(app.isConnected());
  EXPECT_FALSE(app.checkFailed()) << "the failure is consumed by a standard disconnection";
}

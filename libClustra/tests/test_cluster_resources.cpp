// The cluster resources file: nodes, gateways, the wall matrix, layouts and tiles.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Clustra/ScClusterCfg.h>
#include <Clustra/ScLog.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>

using namespace clustra_test;

namespace
{
class Resources : public ::testing::Test
{
protected:
  std::unique_ptr<ScClusterCfg> load(const std::string& text, SoClustra::CompositingType type = SoClustra::NONE)
  {
    char name[] = "/tmp/clustra_res_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    m_path = name;
    std::ofstream(m_path) << text;
    ScopedPreference file("CLUSTRAD_RESOURCES_FILE", m_path.c_str());
    return std::unique_ptr<ScClusterCfg>(new ScClusterCfg(type));
  }
  ~Resources() override
  {
    if (!m_path.empty())
      std::remove(m_path.c_str());
  }
  ClustraTestProcess process{0};
  std::string m_path;
};

const char* const WALL = "# two by two\n"
                         "top1:1:render01:0.0:\n"
                         "top2:1:render02:1.0:\n"
                         "bot1:1:render03::\n"
                         "bot2::render04:0.0:\n"
                         "\n"
                         "[top1 : top2]\n"
                         "[bot1 : bot2]\n";

std::list<int> queueOf(const ScClusterCfg& cfg) { return cfg.getQueue(); }
} // namespace

TEST_F(Resources, CommentsOnlyLoadsEmpty)
{
  ClustraLog.addFilter(ScLogInfo);
  testing::internal::CaptureStderr();
  auto cfg = load("# nothing\n\n#\n");
  const std::string log = testing::internal::GetCapturedStderr();
  ClustraLog.removeFilter(ScLogInfo);
  EXPECT_TRUE(cfg->isFileLoaded());
  EXPECT_FALSE(cfg->isConfigFileCorrupted());
  EXPECT_NE(log.find("[AutoConfig] Found : 0 nodes - 0 Screens (1 Rows; 0 Cols)"), std::string::npos) << log;
}

TEST_F(Resources, NoFileNamed)
{
  ScClusterCfg cfg(SoClustra::NONE);
  EXPECT_FALSE(cfg.isFileLoaded());
  ScopedPreference file("CLUSTRAD_RESOURCES_FILE", "/no/such/resources");
  testing::internal::CaptureStderr();
  ScClusterCfg missing(SoClustra::NONE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[AutoConfig] Unable to open Cluster resources file : "),
            std::string::npos);
  EXPECT_FALSE(missing.isFileLoaded());
}

TEST_F(Resources, WallOfFourStartsBottomLeft)
{
  auto cfg = load(WALL);
  ASSERT_TRUE(cfg->isFileLoaded());
  EXPECT_TRUE(cfg->isMatrixAvailable());
  EXPECT_EQ(cfg->getNumScreens(), 4);
  cfg->checkAndSetMatrixDim(4, SoClustra::NONE);
  EXPECT_EQ(cfg->getUsedColumns(), 2);
  EXPECT_EQ(cfg->getUsedRows(), 2);
  EXPECT_EQ(queueOf(*cfg), (std::list<int>{2, 3, 0, 1}));
  SbString* first = cfg->getHostname();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "render03") << "bot1, bottom left";
  EXPECT_EQ(*cfg->getHostnameDisplay(""), ":0.0") << "an empty display field";
  EXPECT_EQ(*cfg->getHostname(), "render04");
  EXPECT_EQ(*cfg->getHostname(), "render01");
  EXPECT_EQ(*cfg->getHostnameDisplay(""), ":0.0");
  EXPECT_EQ(*cfg->getHostname(), "render02");
  EXPECT_EQ(*cfg->getHostnameDisplay(""), ":1.0");
  EXPECT_EQ(cfg->getHostname(), nullptr);
  EXPECT_FLOAT_EQ(cfg->getFlatStepX(), 0.5f);
  EXPECT_FLOAT_EQ(cfg->getFlatSizeY(), 0.5f);
  EXPECT_EQ(cfg->getRowId(3), 1);
  EXPECT_EQ(cfg->getColId(3), 1);
}

TEST_F(Resources, WallForTwoUnitsUsesTheBottomRow)
{
  auto cfg = load(WALL);
  cfg->checkAndSetMatrixDim(2, SoClustra::NONE);
  EXPECT_EQ(cfg->getUsedColumns(), 2);
  EXPECT_EQ(cfg->getUsedRows(), 1);
  EXPECT_EQ(queueOf(*cfg), (std::list<int>{2, 3}));
}

TEST_F(Resources, EmptyCellReservesAPlace)
{
  auto cfg = load("top1:1:a:0.0:\ntop2:1:b:0.0:\n[top1 : : top2]\n");
  ASSERT_FALSE(cfg->isConfigFileCorrupted());
  cfg->checkAndSetMatrixDim(1, SoClustra::NONE);
  EXPECT_EQ(cfg->getNumScreens(), 2) << "two named columns";
  cfg->checkAndSetMatrixDim(2, SoClustra::TILE);
  EXPECT_EQ(*cfg->getHostname(), "a");
  EXPECT_EQ(cfg->getHostname(), nullptr) << "index 1 is the empty place";
}

TEST_F(Resources, CompositingTilesAndMaster)
{
  auto cfg = load("n1::first:0.0:\nn2:1:second:0.0:\nn3:1:third:0.0:\n", SoClustra::TILE);
  EXPECT_EQ(cfg->getNumScreens(), 3);
  cfg->checkAndSetMatrixDim(3, SoClustra::TILE);
  SbString* master = cfg->getMasterHostname(SoClustra::TILE);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(*master, "second") << "the first node is not reachable";
  EXPECT_EQ(queueOf(*cfg), (std::list<int>{0, 2}));

  struct Tile
  {
    float x, y, w, h;
  };
  const Tile three[] = {{0, 0, 1, 1.f / 3}, {0, 1.f / 3, 1, 1.f / 3}, {0, 2.f / 3, 1, 1.f / 3}};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_FLOAT_EQ(cfg->getTileStepX(3, i), three[i].x) << i;
    EXPECT_FLOAT_EQ(cfg->getTileStepY(3, i), three[i].y) << i;
    EXPECT_FLOAT_EQ(cfg->getTileSizeX(3, i), three[i].w) << i;
    EXPECT_FLOAT_EQ(cfg->getTileSizeY(3, i), three[i].h) << i;
  }
  const Tile four[] = {{0, 0, .5f, .5f}, {.5f, 0, .5f, .5f}, {0, .5f, .5f, .5f}, {.5f, .5f, .5f, .5f}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_FLOAT_EQ(cfg->getTileStepX(4, i), four[i].x) << i;
    EXPECT_FLOAT_EQ(cfg->getTileStepY(4, i), four[i].y) << i;
    EXPECT_FLOAT_EQ(cfg->getTileSizeX(4, i), four[i].w) << i;
    EXPECT_FLOAT_EQ(cfg->getTileSizeY(4, i), four[i].h) << i;
  }
  EXPECT_FLOAT_EQ(cfg->getTileSizeX(1, 0), 1.f);
  EXPECT_FLOAT_EQ(cfg->getTileSizeY(1, 0), 1.f);
}

TEST_F(Resources, GatewaysComeLastReadFirst)
{
  auto cfg = load("GATEWAY:ext1:int1:5100:\nGATEWAY:ext2:int2::\n");
  ASSERT_TRUE(cfg->isGatewayDefined());
  std::unique_ptr<ScGatewayDefinition> second(cfg->getGatewayInfo());
  std::unique_ptr<ScGatewayDefinition> first(cfg->getGatewayInfo());
  ASSERT_TRUE(second && first);
  EXPECT_EQ(*second->outHostname, "ext2");
  EXPECT_EQ(second->port, -1);
  EXPECT_EQ(*first->inHostname, "int1");
  EXPECT_EQ(first->port, 5100);
  EXPECT_EQ(cfg->getGatewayInfo(), nullptr);
}

struct BadFile
{
  const char* name;
  const char* text;
  const char* message;
  bool corrupt;
};

class BadResources : public Resources, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(BadResources, AreReported)
{
  testing::internal::CaptureStderr();
  auto cfg = load(GetParam().text);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
  EXPECT_EQ(cfg->isConfigFileCorrupted(), GetParam().corrupt);
  EXPECT_TRUE(cfg->isFileLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadResources,
    ::testing::Values(BadFile{"UnknownAlias", "a:1:h:0.0:\n[a : b]\n", "Alias [b] not found in node list", true},
                      BadFile{"UsedTwice", "a:1:h:0.0:\n[a]\n[a]\n", "Alias [a] already used", true},
                      BadFile{"NoName", "a:1::0.0:\n", "No name has been given for this node", true},
                      BadFile{"NoBracket", "a:1:h:0.0:\n[a : b\n", "Missing closing bracket. Line Ignored", false},
                      BadFile{"NoExternal", "GATEWAY::in:1:\n", "No address defined for the external interface", true},
                      BadFile{"NoInternal", "GATEWAY:out::1:\n", "No address defined for the internal interface", true}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(Resources, SameHostAndTakingANodeOut)
{
  EXPECT_TRUE(ScClusterCfg::isSameHost("localhost", "127.0.0.1"));
  EXPECT_FALSE(ScClusterCfg::isSameHost("127.0.0.1", "no.such.host.invalid"));
  auto cfg = load("a:1:127.0.0.1:2.0:\nb:1:127.0.0.2:0.0:\n", SoClustra::TILE);
  cfg->checkAndSetMatrixDim(2, SoClustra::TILE);
  cfg->removeUsedNode("localhost");
  EXPECT_EQ(queueOf(*cfg), (std::list<int>{1}));
  EXPECT_EQ(*cfg->getHostnameDisplay(""), ":2.0");
  EXPECT_TRUE(ScClusterCfg::isSquare(9));
  EXPECT_FALSE(ScClusterCfg::isSquare(8));
}

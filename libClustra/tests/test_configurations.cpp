// Configuration files and the configuration list of the process object.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Clustra/ScConfig.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScNodeInfo.h>
#include <Clustra/SoClustra.h>
#include <Clustra/nodes/SoClustraConfig.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoMasterConfig.h>
#include <Clustra/nodes/SoDepthComposer.h>
#include <Clustra/nodes/SoTileComposer.h>

#include <Quillon/SoOutput.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoWriteAction.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace clustra_test;

namespace
{
// A process whose configuration check refuses configurations named "bad".
class CheckingProcess : public ClustraTestProcess
{
public:
  CheckingProcess() : ClustraTestProcess(0) {}
  ~CheckingProcess() override { clearConfigurations(); }
  bool checkConfiguration(ScConfig* config) override { return config->getConfigName() != "bad"; }
};

class Configurations : public ::testing::Test
{
protected:
  Configurations()
  {
    char name[] = "/tmp/clustra_cfg_XXXXXX";
    m_dir = mkdtemp(name);
  }
  std::string file(const char* name, const std::string& text)
  {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  CheckingProcess process;
  std::string m_dir;
};

const char* const V7_THREE = "#Clustra V7.0 ascii\n"
                             "ClustraConfig { name \"one\" FlatScreen { hostname \"a\" } }\n"
                             "ClustraConfig { name \"bad\" }\n"
                             "Separator { ClustraConfig { name \"three\" MasterConfig { } } }\n";
} // namespace

TEST_F(Configurations, VersionSevenFileGivesOneConfigurationPerNode)
{
  const std::string path = file("three.cfg", V7_THREE);
  EXPECT_FALSE(process.addConfigurationFromFile(path.c_str())) << "one configuration is refused";
  ASSERT_EQ(process.getConfigurationCount(), 2);
  EXPECT_EQ(process.getConfiguration(0)->getConfigName(), "one");
  EXPECT_EQ(process.getConfiguration(1)->getConfigName(), "three");
  EXPECT_EQ(process.getConfiguration(1)->getFileName(), SbString(path.c_str()));
  EXPECT_EQ(process.getConfiguration(2), nullptr);
  EXPECT_EQ(process.removeConfigurationFromFile(path.c_str()), 2);
  EXPECT_EQ(process.getConfigurationCount(), 0);
}

TEST_F(Configurations, VersionSixFileIsOneConfigurationOfAllItsNodes)
{
  const std::string path = file("six.cfg", "#Clustra V6.0 ascii\nMasterConfig { hostname \"m\" }\n"
                                           "FlatScreen { }\nFlatScreen { }\n");
  EXPECT_TRUE(process.addConfigurationFromFile(path.c_str()));
  ASSERT_EQ(process.getConfigurationCount(), 1);
  SoClustraConfig* tree = process.getConfiguration(0)->getClustraConfig();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getNumChildren(), 3);
  EXPECT_TRUE(tree->getChild(0)->isOfType(SoMasterConfig::getClassTypeId()));
}

TEST_F(Configurations, WrittenConfigurationIsReadBackAsVersionEight)
{
  SoRef<SoClustraConfig> config(new SoClustraConfig);
  config->name = "wall";
  config->addChild(new SoFlatScreen);
  SoOutput out;
  SoWriteAction(&out).apply(config.ptr());
  const std::string text = out.getString().getString();
  const std::string path = file("eight.cfg", text);
  EXPECT_TRUE(process.addConfigurationFromFile(path.c_str()));
  ASSERT_EQ(process.getConfigurationCount(), 1);
  EXPECT_EQ(process.getConfiguration(0)->getConfigName(), "wall");
}

TEST_F(Configurations, RefusedFiles)
{
  ClustraLog.addFilter(ScLogInit);
  testing::internal::CaptureStderr();
  const std::string other = file("other.iv", "#Quillon V2.0 ascii\nClustraConfig { }\n");
  EXPECT_FALSE(process.addConfigurationFromFile(other.c_str()));
  EXPECT_FALSE(process.addConfigurationFromFile((m_dir + "/missing.cfg").c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  ClustraLog.removeFilter(ScLogInit);
  EXPECT_NE(err.find("Specified Clustra configuration file has not a valid Clustra header."), std::string::npos) << err;
  EXPECT_NE(err.find("Unable to open Clustra configuration file"), std::string::npos) << err;
  EXPECT_EQ(process.getConfigurationCount(), 0);
}

TEST_F(Configurations, SelectionAndTheActiveCache)
{
  EXPECT_TRUE(process.addConfigurationFromFile(file("three.cfg", V7_THREE).c_str()) == false);
  EXPECT_EQ(process.getActiveConfiguration(), nullptr);
  EXPECT_EQ(SoClustra::getSelectedConfiguration(), nullptr);
  SbString name("three");
  EXPECT_TRUE(SoClustra::setSelectedConfiguration(name));
  EXPECT_EQ(process.getActiveConfiguration(), process.getConfiguration(1));
  EXPECT_EQ(SoClustra::getSelectedConfiguration(), process.getConfiguration(1)->getOriginalConfigTree());
  EXPECT_TRUE(SoClustra::setSelectedConfiguration(SoClustra::getConfiguration(0)));
  EXPECT_TRUE(process.getConfiguration(0)->isActive());
  EXPECT_FALSE(process.getConfiguration(1)->isActive());
  EXPECT_FALSE(SoClustra::setSelectedConfiguration(static_cast<SoClustraConfig*>(nullptr)));
  process.setActiveConfiguration(process.getConfiguration(1));
  EXPECT_EQ(process.getActiveConfiguration(), process.getConfiguration(1));
  EXPECT_EQ(process.isComposing(), SoClustra::NONE);
  EXPECT_TRUE(process.isLocalRedraw());
  EXPECT_TRUE(process.removeConfiguration(process.getConfiguration(1)->getOriginalConfigTree()));
  EXPECT_EQ(process.getActiveConfiguration(), nullptr) << "the removed active configuration leaves the cache";
  EXPECT_EQ(SoClustra::getConfigurationCount(), 1);
}

TEST_F(Configurations, CompositingModeFollowsTheLastComposer)
{
  const struct
  {
    std::function<SoNode*()> first, second;
    SoClustra::CompositingType mode;
  } cases[] = {
      {[] { return new SoTileComposer; }, [] { return new SoDepthComposer; }, SoClustra::DEPTH},
      {[] { return new SoDepthComposer; }, [] { return new SoTileComposer; }, SoClustra::TILE},
  };
  for (const auto& c : cases)
  {
    SoRef<SoClustraConfig> tree(new SoClustraConfig);
    tree->addChild(new SoMasterConfig);
    tree->addChild(c.first());
    tree->addChild(c.second());
    ASSERT_TRUE(process.addConfiguration(tree.ptr(), SbString()));
    process.setActiveConfiguration(process.getConfiguration(process.getConfigurationCount() - 1));
    EXPECT_EQ(process.isComposing(), c.mode);
    EXPECT_FALSE(process.isLocalRedraw());
    EXPECT_TRUE(process.removeConfiguration(tree.ptr()));
  }
}

TEST_F(Configurations, RemotePathMappingRewritesTheFirstMatch)
{
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  SoMasterConfig* master = new SoMasterConfig;
  master->remotePathMapping.set1Value(0, SbVec2String("/nope", "/x"));
  master->remotePathMapping.set1Value(1, SbVec2String("", "/empty"));
  master->remotePathMapping.set1Value(2, SbVec2String("/data", "/mnt/data"));
  tree->addChild(master);
  ASSERT_TRUE(process.addConfiguration(tree.ptr(), SbString()));
  process.getConfiguration(0)->setMasterConfig(master);
  EXPECT_EQ(ScClustra::convertFilePath("/data/run/a.cfg"), "/data/run/a.cfg") << "no active configuration";
  process.setActiveConfiguration(process.getConfiguration(0));
  EXPECT_EQ(ScClustra::convertFilePath("/data/run/a.cfg"), "/mnt/data/run/a.cfg");
  EXPECT_EQ(ScClustra::convertFilePath("/other/b"), "/other/b");
  EXPECT_EQ(ScClustra::convertFilePath(""), "");
}

TEST(ConfigRecord, NamesNodesAndHostsFile)
{
  ClustraTestProcess process(0);
  SoRef<SoClustraConfig> a(new SoClustraConfig), b(new SoClustraConfig);
  ScConfig first, second;
  first.setOriginalConfigTree(a.ptr());
  second.setOriginalConfigTree(b.ptr());
  const std::string n1 = first.getConfigName().getString();
  const std::string n2 = second.getConfigName().getString();
  EXPECT_EQ(n1.rfind("autoname_", 0), 0u);
  EXPECT_EQ(std::stoi(n2.substr(9)), std::stoi(n1.substr(9)) + 1);
  EXPECT_EQ(first.getConfigName().getString(), n1) << "the name is kept";
  EXPECT_TRUE(a->name.isDefault()) << "an automatic name is not written out";

  first.setActive(true);
  EXPECT_TRUE(first.isActive());
  EXPECT_EQ(first.getNode(-1), nullptr);
  EXPECT_EQ(first.getNode(0), nullptr);

  for (const char* host : {"a", "b", "a"})
  {
    ScNodeInfo* info = new ScNodeInfo;
    SoFlatScreen* screen = new SoFlatScreen;
    screen->ref();
    screen->hostname = host;
    screen->nodeid = first.getNumNodes() + 1;
    a->addChild(screen);
    screen->unref();
    info->setInvNode(screen);
    first.addNodeInfo(info);
  }
  EXPECT_EQ(first.getNodeByRank(2), first.getNode(1));
  EXPECT_EQ(first.getNodeByRank(7), nullptr);
  int written = 0;
  const SbString path = first.writeHostsFile(written);
  ASSERT_GT(path.getLength(), 0);
  EXPECT_EQ(written, 2);
  std::ifstream in(path.getString());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "a\nb\na\n");
  std::remove(path.getString());

  setenv("TMPDIR", "/no/such/dir", 1);
  EXPECT_STREQ(ScConfig::get_sys_tmpdir(), "/tmp");
  unsetenv("TMPDIR");
}

TEST(ConfigRecord, PrivateTreeIsReferencedAndNamedWhenActive)
{
  ClustraTestProcess process(0);
  SoRef<SoClustraConfig> tree(new SoClustraConfig);
  const int before = tree->getRefCount();
  {
    ScConfig config;
    config.setClustraConfig(tree.ptr());
    EXPECT_EQ(tree->getRefCount(), before + 1);
    EXPECT_FALSE(tree->isSynchronizable());
    config.setActive(true);
    EXPECT_TRUE(tree->isSynchronizable());
    EXPECT_EQ(std::string(tree->getName().getString()), "SC_CONFIG_TREE");
    config.setActive(false);
    EXPECT_EQ(std::string(tree->getName().getString()), "");
    config.reset();
    EXPECT_EQ(tree->getRefCount(), before);
  }
}

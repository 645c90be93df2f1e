// Modules, user libraries and command classes found by name through the dynamic library manager.
#include <Clustra/ScCmd.h>
#include <Clustra/ScSymTool.h>
#include <Clustra/ScSyncCmd.h>

#include <Quillon/SoDynamicLibManager.h>
#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using CallsFunc = int (*)(int);

int moduleCalls(bool init)
{
  auto calls = reinterpret_cast<CallsFunc>(
      SoDynamicLibManager::lookUpFunction("libChemoraDalvekLayer.so", "clustraFixtureModuleCalls"));
  return calls ? calls(init ? 1 : 0) : -1;
}

void setUserLibs(const char* clustraLibs, const char* qlnLibs)
{
  SoPreferences::setString("CLUSTRA_USER_LIBS", clustraLibs);
  SoPreferences::setString("QLN_USER_LIBS", qlnLibs);
}
} // namespace

TEST(SymTool, MangledNamesOfStaticFunctions)
{
  EXPECT_EQ(ScSymTool::mangledStaticFunction("SoVolumeRendering", "init"), "_ZN17SoVolumeRendering4initEv");
  EXPECT_EQ(ScSymTool::mangledStaticFunction("SoGui", "finish"), "_ZN5SoGui6finishEv");
  EXPECT_EQ(ScSymTool::mangledStaticFunction("ScSyncCmd", "Instance"), "_ZN9ScSyncCmd8InstanceEv");
  // Names from a peer that are not plain identifiers never become symbols.
  for (const char* bad : {"", "9Cmd", "a::b", "x y", "../lib", "Cmd\n"})
  {
    EXPECT_TRUE(ScSymTool::mangledStaticFunction(bad, "Instance").isEmpty()) << bad;
  }
}

TEST(SymTool, ModuleLoadedByNameIsStartedAndFinished)
{
  ASSERT_TRUE(ScSymTool::initModule("ChemoraDalvekLayer"));
  EXPECT_EQ(moduleCalls(true), 1);
  EXPECT_EQ(moduleCalls(false), 0);
  ASSERT_TRUE(ScSymTool::finishModule("ChemoraDalvekLayer"));
  EXPECT_EQ(moduleCalls(true), 1);
  EXPECT_EQ(moduleCalls(false), 1);
}

TEST(SymTool, MissingModuleLibrariesWarnUnderTheirNames)
{
  const struct
  {
    const char* module;
    const char* warning;
  } cases[] = {
      {"Medical", "Warning, Medical not available.\n"},
      {"CelluraInterface", "Warning, CelluraI not available.\n"},
      {"FarviewClient", "Warning, FarviewClient not available.\n"},
  };
  for (const auto& c : cases)
  {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ScSymTool::initModule(c.module));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ScSymTool::finishModule(c.module));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
  }
}

TEST(SymTool, NamesOutsideTheTableDoNothing)
{
  for (const char* name : {"tamber", "/tmp/libevil.so", "libChemoraDalvekLayer.so", "", "Chemora DalvekLayer"})
  {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ScSymTool::initModule(name)) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
  }
}

TEST(SymTool, ToolkitLibrariesInOrder)
{
  ScSymTool::initDynLibrary();
  const std::vector<SbString> libs = ScSymTool::getDynLibraries();
  const std::vector<std::string> expected{"libqor_clustra.so",   "libqor_panelio.so",
                                          "libqor_cellura.so",   "libqor_tamber.so",
                                          "libqor_jzt.so",       "libqor_celluraNexo_dataMapping.so",
                                          "libqor_quillon_ui.so"};
  ASSERT_EQ(libs.size(), expected.size());
  for (size_t i = 0; i < libs.size(); ++i)
  {
    EXPECT_EQ(libs[i].toStdString(), expected[i]);
  }
}

TEST(SymTool, CommandOfTheClusterLibraryFoundByItsSymbol)
{
  ScSymTool::initDynLibrary();
  // Without its entered name, found through libqor_clustra.so's exported Instance().
  ScSymTool::removeCmdClass("ScSyncCmd");
  ScCmd* cmd = ScSymTool::getCmdInstance("ScSyncCmd");
  ScSymTool::addCmdClass("ScSyncCmd", [] { return static_cast<ScCmd*>(ScSyncCmd::Instance()); });
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd, ScSyncCmd::Instance());
}

TEST(SymTool, UserLibraryCommandFoundAfterLoading)
{
  ScSymTool::initDynLibrary();
  setUserLibs("", "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScSymTool::getCmdInstance("FixtureUserCmd"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" Unable to find symbol _ZN14FixtureUserCmd8InstanceEv\n"),
            std::string::npos);

  // Quotes dropped; the entry without suffix is loaded by the name it was given; a one-letter
  // entry is skipped; an entry that loads neither way is reported with the suffix tried last.
  setUserLibs("\"libqln_clustra_user_cmds\";x", "qln_clustra_no_such_lib");
  testing::internal::CaptureStderr();
  ScSymTool::initCustomLibrary();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("File name or path not found. ( qln_clustra_no_such_lib.so )\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("( x"), std::string::npos) << err;

  const std::vector<SbString> libs = ScSymTool::getDynLibraries();
  ASSERT_EQ(libs.size(), 8u);
  EXPECT_EQ(libs.back().toStdString(), "libqln_clustra_user_cmds");

  ScCmd* cmd = ScSymTool::getCmdInstance("FixtureUserCmd");
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->getCmdName(), "FixtureUserCmd");
  EXPECT_EQ(ScSymTool::getCmdInstance("FixtureUserCmd"), cmd) << "the singleton";
  setUserLibs("", "");
}

TEST(SymTool, ColonsSeparateEntries)
{
  ScSymTool::initDynLibrary();
  setUserLibs("qln_clustra_missing_a:qln_clustra_missing_b", "");
  testing::internal::CaptureStderr();
  ScSymTool::initCustomLibrary();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("( qln_clustra_missing_a.so )"), std::string::npos) << err;
  EXPECT_NE(err.find("( qln_clustra_missing_b.so )"), std::string::npos) << err;
  EXPECT_EQ(ScSymTool::getDynLibraries().size(), 7u);
  setUserLibs("", "");
}

TEST(SymTool, PeerClassNamesAreNotTurnedIntoSymbols)
{
  ScSymTool::initDynLibrary();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScSymTool::getCmdInstance("../../tmp/x"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" Unable to find symbol ../../tmp/x\n"), std::string::npos);
}

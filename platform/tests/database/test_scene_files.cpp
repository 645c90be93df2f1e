// Scene files: reading the text format, references, search paths, and bad input.
#include "database_test_util.h"

#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoDrawStyle.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoTransformation.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
const char* const kWand =
  "#Quillon V2.0 ascii\nSeparator {   PickStyle { style UNPICKABLE }   Group {     Transform { rotation -1 -0 -0  "
  "1.5708 }     Cone { bottomRadius 0.75 }     Transform { translation 0 -2 0 }     Cylinder { radius 0.25 }   }   "
  "DrawStyle { lineWidth 3 }   BaseColor { rgb 1 0 0 }   Coordinate3 { point [ 0 0 0, 0 10 0 ] }   LineSet { "
  "numVertices 2 } }";

TEST(SceneFiles, ReadsTheWandScene)
{
  SoInput in;
  in.setBuffer(kWand, std::strlen(kWand));
  SoRef<SoSeparator> root = SoDB::readAll(&in);
  ASSERT_TRUE(root.ptr());
  ASSERT_EQ(root->getNumChildren(), 6);
  auto* style = static_cast<SoDrawStyle*>(root->getChild(2));
  ASSERT_TRUE(style->isOfType(SoDrawStyle::getClassTypeId()));
  EXPECT_FLOAT_EQ(style->lineWidth.getValue(), 3.f);
  auto* coords = static_cast<SoCoordinate3*>(root->getChild(4));
  ASSERT_EQ(coords->point.getNum(), 2);
  EXPECT_EQ(coords->point[1], SbVec3f(0.f, 10.f, 0.f));
  auto* transform = static_cast<SoTransform*>(static_cast<SoGroup*>(root->getChild(1))->getChild(0));
  SbVec3f axis;
  float angle;
  transform->rotation.getValue().getValue(axis, angle);
  EXPECT_NEAR(angle, 1.5708f, 1e-4f);
}

TEST(SceneFiles, SharedNodesAreWrittenOnceAndReadBackShared)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* cube = new SoCube;
  cube->width = 4.f;
  auto* named = new SoCube;
  named->setName("myCube");
  root->addChild(cube);
  root->addChild(cube);
  root->addChild(named);

  const std::string text = qlntest::writeScene(root);
  EXPECT_NE(text.find("DEF _0 Cube"), std::string::npos) << text;
  EXPECT_NE(text.find("USE _0"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF myCube Cube"), std::string::npos) << text;

  SoRef<SoNode> back = qlntest::readScene(text);
  ASSERT_TRUE(back.ptr());
  auto* group = static_cast<SoSeparator*>(back.ptr());
  ASSERT_EQ(group->getNumChildren(), 3);
  EXPECT_EQ(group->getChild(0), group->getChild(1));
  EXPECT_FLOAT_EQ(static_cast<SoCube*>(group->getChild(0))->width.getValue(), 4.f);
  EXPECT_EQ(group->getChild(2)->getName(), SbName("myCube"));
}

TEST(SceneFiles, NetworkNamesNameOneObjectAndLeaveWithIt)
{
  SoRef<SoCube> first = new SoCube;
  SoRef<SoCube> second = new SoCube;
  first->setNetName("SoCube_0");
  EXPECT_EQ(first->getNetName(), SbName("SoCube_0"));
  EXPECT_EQ(first->getName(), SbName("")) << "apart from the scene-file name";
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_0"), first.ptr());

  // The name moves to the object named last; the first loses it.
  second->setNetName("SoCube_0");
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_0"), second.ptr());
  EXPECT_EQ(first->getNetName(), SbName(""));

  first->setNetName("SoCube_1");
  first->setNetName("SoCube_2");
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_1"), nullptr) << "renaming frees the old name";
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_2"), first.ptr());

  second = nullptr;
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_0"), nullptr) << "a destroyed object is not found";
  first->setNetName("");
  EXPECT_EQ(SoBase::getNetNamedBase("SoCube_2"), nullptr);
}

TEST(SceneFiles, WrittenIntoAGrowingCallerBuffer)
{
  SoRef<SoCube> cube = new SoCube;
  cube->width = 5.f;
  SoOutput out;
  out.setBuffer(std::malloc(4), 4, &std::realloc);
  SoWriteAction writer(&out);
  writer.apply(cube);
  void* buffer = nullptr;
  size_t size = 0;
  ASSERT_TRUE(out.getBuffer(buffer, size));
  const std::string text(static_cast<const char*>(buffer), size);
  std::free(buffer);
  EXPECT_EQ(text, "#Quillon V2.0 ascii\n\nCube {\n  width 5\n}\n");
}

TEST(SceneFiles, FoundInMemoryAndThroughSearchDirectories)
{
  SoInput::addInMemoryTextFile("virtual/dir/cube.iv", "#Quillon V2.0 ascii\nCube { depth 9 }\n");
  SoInput memory;
  ASSERT_TRUE(memory.openFile("virtual/dir/cube.iv"));
  SoNode* node = nullptr;
  ASSERT_TRUE(SoDB::read(&memory, node));
  SoRef<SoNode> keep = node;
  ASSERT_TRUE(node && node->isOfType(SoCube::getClassTypeId()));
  EXPECT_FLOAT_EQ(static_cast<SoCube*>(node)->depth.getValue(), 9.f);
  SbString text;
  EXPECT_TRUE(SoInput::readTextFile("virtual/dir/cube.iv", text));

  const std::string dir = ::testing::TempDir();
  const std::string name = "scenedb_search_test.iv";
  {
    std::ofstream file(dir + "/" + name);
    file << "#Quillon V2.0 ascii\nSeparator { Cube { } }\n";
  }
  SoInput notYet;
  EXPECT_FALSE(notYet.openFile(name.c_str(), TRUE));
  SoInput::addDirectoryLast(dir.c_str());
  SoInput found;
  EXPECT_TRUE(found.openFile(name.c_str()));
  SoRef<SoSeparator> root = SoDB::readAll(&found);
  ASSERT_TRUE(root.ptr());
  EXPECT_EQ(root->getNumChildren(), 1);
  SoInput::removeDirectory(dir.c_str());
  std::remove((dir + "/" + name).c_str());
}

struct BadScene
{
  const char* name;
  const char* text;
  const char* message; // expected in the posted error
  int line;
};

class BadSceneFiles : public ::testing::TestWithParam<BadScene>
{
};

TEST_P(BadSceneFiles, PostTheErrorWithFileAndLineAndReadNothing)
{
  const BadScene& c = GetParam();
  qlntest::ErrorCapture errors;
  SoInput::addInMemoryTextFile("bad/scene.iv", c.text);
  SoInput in;
  ASSERT_TRUE(in.openFile("bad/scene.iv"));
  SoNode* node = reinterpret_cast<SoNode*>(1);
  EXPECT_FALSE(SoDB::read(&in, node));
  EXPECT_EQ(node, nullptr);
  ASSERT_FALSE(errors.messages().empty());
  const std::string& text = errors.messages().front();
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
  EXPECT_NE(text.find("line " + std::to_string(c.line) + " in bad/scene.iv"), std::string::npos) << text;

  SoInput again;
  again.openFile("bad/scene.iv");
  EXPECT_EQ(SoDB::readAll(&again), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
  Kinds, BadSceneFiles,
  ::testing::Values(
    BadScene{"UnknownNode", "#Quillon V2.0 ascii\nSeparator {\n  Cube { }\n  Teapot { }\n}\n", "Unknown node type \"Teapot\"", 4},
    BadScene{"UnknownField", "#Quillon V2.0 ascii\nSeparator {\n  Cube {\n    radius 2\n  }\n}\n", "Unknown field \"radius\"", 4},
    BadScene{"BadValue", "#Quillon V2.0 ascii\n\nCube { width abc }\n", "Couldn't read value for field \"width\"", 3},
    BadScene{"BadEnum", "#Quillon V2.0 ascii\nDrawStyle {\n style WIREFRAME\n}\n", "Couldn't read value for field \"style\"", 3},
    BadScene{"TruncatedBody", "#Quillon V2.0 ascii\nSeparator {\n  Cube { width 2 }\n", "Premature end of file", 4},
    BadScene{"TruncatedList", "#Quillon V2.0 ascii\nCoordinate3 {\n  point [ 0 0 0,\n  1 1", "Couldn't read value for field \"point\"", 4},
    BadScene{"UnknownReference", "#Quillon V2.0 ascii\nSeparator {\n  USE nothing\n}\n", "Unknown reference \"nothing\"", 3},
    BadScene{"SelfReference", "#Quillon V2.0 ascii\nDEF a Group {\n  USE a\n}\n", "\"a\" is used inside its own definition", 3},
    BadScene{"MissingBrace", "#Quillon V2.0 ascii\nSeparator\n  Cube { }\n", "Expected '{' after \"Separator\"", 3},
    BadScene{"BadHeader", "#Inventor V2.1 ascii\nCube { }\n", "File does not have a valid header string", 1}),
  [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

TEST(SceneFiles, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
  qlntest::ErrorCapture errors;
  std::string text = "#Quillon V2.0 ascii\n";
  for (int i = 0; i < 5000; ++i)
    text += "Group {";
  SoInput in;
  in.setBuffer(text.data(), text.size());
  SoNode* node = nullptr;
  EXPECT_FALSE(SoDB::read(&in, node));
  EXPECT_NE(errors.all().find("nested deeper"), std::string::npos);
}

TEST(SceneFiles, AnEmptyInputReadsNoNodeWithoutError)
{
  qlntest::ErrorCapture errors;
  SoInput in;
  in.setBuffer("#Quillon V2.0 ascii\n# only a comment\n", 36);
  SoNode* node = nullptr;
  EXPECT_TRUE(SoDB::read(&in, node));
  EXPECT_EQ(node, nullptr);
  EXPECT_TRUE(errors.messages().empty());
}

TEST(SceneFiles, RegisteredHeadersAreAccepted)
{
  EXPECT_FALSE(SoDB::isValidHeader("#KVX V8.1 ascii"));
  EXPECT_TRUE(SoDB::registerHeader("#KVX V8.1 ascii", FALSE, 8.1f, nullptr, nullptr, nullptr));
  EXPECT_TRUE(SoDB::isValidHeader("#KVX V8.1 ascii"));
  SoRef<SoNode> node = qlntest::readScene("#KVX V8.1 ascii\nCube { }\n");
  EXPECT_TRUE(node.ptr());
}
} // namespace

// Run-time types, a node class declared with the macros, field values and their scene-file text.
#include "database_test_util.h"

#include <Quillon/fields/SoMFColor.h>
#include <Quillon/fields/SoMFFloat.h>
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoMFString.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFBox3f.h>
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/fields/SoSFDouble.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFilePathString.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFImage.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFMatrix.h>
#include <Quillon/fields/SoSFName.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFPath.h>
#include <Quillon/fields/SoSFPlane.h>
#include <Quillon/fields/SoSFRotation.h>
#include <Quillon/fields/SoSFShort.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFUInt32.h>
#include <Quillon/fields/SoSFUShort.h>
#include <Quillon/fields/SoSFVec2f.h>
#include <Quillon/fields/SoSFVec3d.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/fields/SoSFVec3i32.h>
#include <Quillon/fields/SoSFVec4f.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSubNode.h>

#include <cmath>
#include <sys/resource.h>

namespace
{
class TestAllFieldsNode : public SoNode
{
  SO_NODE_HEADER(TestAllFieldsNode)
public:
  enum Shade
  {
    RED = 0,
    GREEN = 1,
    BLUE = 5
  };
  enum Flags
  {
    FLAG_A = 1,
    FLAG_B = 2,
    FLAG_C = 4
  };
  SoSFBool flag;
  SoSFInt32 i32;
  SoSFUInt32 u32;
  SoSFShort s16;
  SoSFUShort u16;
  SoSFFloat real;
  SoSFDouble precise;
  SoSFString text;
  SoSFFilePathString file;
  SoSFName label;
  SoSFVec2f v2;
  SoSFVec3f v3;
  SoSFVec3d v3d;
  SoSFVec3i32 v3i;
  SoSFVec4f v4;
  SoSFColor color;
  SoSFRotation turn;
  SoSFMatrix matrix;
  SoSFPlane plane;
  SoSFBox3f box;
  SoSFEnum shade;
  SoSFBitMask flags;
  SoSFNode child;
  SoMFFloat floats;
  SoMFInt32 ints;
  SoMFVec3f points;
  SoMFString strings;
  SoMFColor colors;
  SoSFImage image;
  SoSFPath route;

  static void initClass() { SO_NODE_INIT_CLASS(TestAllFieldsNode, SoNode, "Node"); }
  static void exitClass() { SO_NODE_EXIT_CLASS(TestAllFieldsNode); }

  TestAllFieldsNode()
  {
    SO_NODE_CONSTRUCTOR(TestAllFieldsNode);
    SO_NODE_ADD_FIELD(flag, (TRUE));
    SO_NODE_ADD_FIELD(i32, (-7));
    SO_NODE_ADD_FIELD(u32, (7u));
    SO_NODE_ADD_FIELD(s16, (3));
    SO_NODE_ADD_FIELD(u16, (4));
    SO_NODE_ADD_FIELD(real, (1.5f));
    SO_NODE_ADD_FIELD(precise, (2.25));
    SO_NODE_ADD_FIELD(text, ("hello"));
    SO_NODE_ADD_FIELD(file, ("a/b.txt"));
    SO_NODE_ADD_FIELD(label, (SbName("lbl")));
    SO_NODE_ADD_FIELD(v2, (SbVec2f(1.f, 2.f)));
    SO_NODE_ADD_FIELD(v3, (SbVec3f(1.f, 2.f, 3.f)));
    SO_NODE_ADD_FIELD(v3d, (SbVec3d(1.0, 2.0, 3.0)));
    SO_NODE_ADD_FIELD(v3i, (SbVec3i32(1, 2, 3)));
    SO_NODE_ADD_FIELD(v4, (SbVec4f(1.f, 2.f, 3.f, 4.f)));
    SO_NODE_ADD_FIELD(color, (SbColor(0.1f, 0.2f, 0.3f)));
    SO_NODE_ADD_FIELD(turn, (SbRotation()));
    SO_NODE_ADD_FIELD(matrix, (SbMatrix::identity()));
    SO_NODE_ADD_FIELD(plane, (SbPlane(SbVec3f(0.f, 1.f, 0.f), 2.f)));
    SO_NODE_ADD_FIELD(box, (SbBox3f(0.f, 0.f, 0.f, 1.f, 1.f, 1.f)));
    SO_NODE_ADD_FIELD(shade, (GREEN));
    SO_NODE_ADD_FIELD(flags, (FLAG_A));
    SO_NODE_ADD_FIELD(child, (nullptr));
    SO_NODE_ADD_FIELD(floats, (0.5f));
    SO_NODE_ADD_FIELD(ints, (1));
    SO_NODE_ADD_FIELD(points, (SbVec3f(0.f, 0.f, 0.f)));
    SO_NODE_ADD_FIELD(strings, (SbString("s")));
    SO_NODE_ADD_FIELD(colors, (SbColor(1.f, 1.f, 1.f)));
    SO_NODE_ADD_FIELD(image, (SbVec2s(0, 0), 0, nullptr));
    SO_NODE_ADD_FIELD(route, (nullptr));
    SO_NODE_DEFINE_ENUM_VALUE(Shade, RED);
    SO_NODE_DEFINE_ENUM_VALUE(Shade, GREEN);
    SO_NODE_DEFINE_ENUM_VALUE(Shade, BLUE);
    SO_NODE_DEFINE_ENUM_VALUE(Flags, FLAG_A);
    SO_NODE_DEFINE_ENUM_VALUE(Flags, FLAG_B);
    SO_NODE_DEFINE_ENUM_VALUE(Flags, FLAG_C);
    SO_NODE_SET_SF_ENUM_TYPE(shade, Shade);
    SO_NODE_SET_SF_ENUM_TYPE(flags, Flags);
  }

protected:
  ~TestAllFieldsNode() override = default;
};
SO_NODE_SOURCE(TestAllFieldsNode)

// A class whose initClass() is never called by the program.
class TestUnregisteredNode : public SoNode
{
  SO_NODE_HEADER(TestUnregisteredNode)
public:
  SoSFFloat value;
  static void initClass() { SO_NODE_INIT_CLASS(TestUnregisteredNode, SoNode, "Node"); }
  TestUnregisteredNode()
  {
    SO_NODE_CONSTRUCTOR(TestUnregisteredNode);
    SO_NODE_ADD_FIELD(value, (3.f));
  }
};
SO_NODE_SOURCE(TestUnregisteredNode)

// A field class written with the field macros: an integer written as "@n".
class SoSFTestTicket : public SoSField
{
  SO_SFIELD_HEADER(SoSFTestTicket, int, int)
public:
  static void initClass() { SO_SFIELD_INIT_CLASS(SoSFTestTicket, SoSField); }
};
SO_SFIELD_SOURCE(SoSFTestTicket, int, int)

SbBool SoSFTestTicket::readValue(SoInput* in)
{
  char hash;
  return in->read(hash) && hash == '@' && in->read(value);
}

void SoSFTestTicket::writeValue(SoOutput* out) const
{
  out->write('@');
  out->write(value);
}

class FieldsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { TestAllFieldsNode::initClass(); }
};

TEST(TypeSystem, RegistersFindsDerivesAndRemoves)
{
  const SoType base = SoType::createType(SoNode::getClassTypeId(), "TypeTestBase");
  const SoType derived = SoType::createType(base, "TypeTestDerived");
  EXPECT_EQ(SoType::fromName("TypeTestDerived"), derived);
  EXPECT_TRUE(derived.isDerivedFrom(base));
  EXPECT_TRUE(derived.isDerivedFrom(SoNode::getClassTypeId()));
  EXPECT_FALSE(base.isDerivedFrom(derived));
  EXPECT_FALSE(derived.canCreateInstance());
  EXPECT_EQ(derived.createInstance(), nullptr);

  SoTypeList list;
  EXPECT_EQ(SoType::getAllDerivedFrom(base, list), 2);
  EXPECT_GE(list.find(derived), 0);

  EXPECT_TRUE(SoType::removeType("TypeTestDerived"));
  EXPECT_TRUE(SoType::fromName("TypeTestDerived").isBad());
  EXPECT_FALSE(SoType::removeType("TypeTestDerived"));
  EXPECT_TRUE(SoType::badType().isBad());
}

TEST(TypeSystem, KernelNodesAreFoundWithOrWithoutTheirPrefix)
{
  EXPECT_EQ(SoType::fromName("Separator"), SoSeparator::getClassTypeId());
  EXPECT_EQ(SoType::fromName("SoSeparator"), SoSeparator::getClassTypeId());
  EXPECT_EQ(SoSeparator::getClassTypeId().getName(), SbName("Separator"));
  EXPECT_TRUE(SoType::fromName("NoSuchNodeType").isBad());
}

TEST(TypeSystem, ConstructionBeforeInitClassIsDiagnosedAndRepaired)
{
  qlntest::ErrorCapture errors;
  ASSERT_TRUE(TestUnregisteredNode::getClassTypeId().isBad());
  SoRef<TestUnregisteredNode> node = new TestUnregisteredNode;
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_NE(errors.messages()[0].find("SO_NODE_CONSTRUCTOR"), std::string::npos);
  EXPECT_NE(errors.messages()[0].find(
              "Can't construct a node of type TestUnregisteredNode until initClass() has been called"),
            std::string::npos);
  EXPECT_FALSE(TestUnregisteredNode::getClassTypeId().isBad());
  EXPECT_EQ(node->getTypeId(), TestUnregisteredNode::getClassTypeId());
  EXPECT_FLOAT_EQ(node->value.getValue(), 3.f);
}

TEST_F(FieldsTest, NodeCreatedByNameHasItsDefaults)
{
  SoType type = SoType::fromName("TestAllFieldsNode");
  ASSERT_FALSE(type.isBad());
  SoRef<TestAllFieldsNode> node = static_cast<TestAllFieldsNode*>(type.createInstance());
  ASSERT_TRUE(node.ptr());
  EXPECT_TRUE(node->hasDefaultValues());
  EXPECT_EQ(node->i32.getValue(), -7);
  EXPECT_EQ(node->text.getValue(), SbString("hello"));
  EXPECT_EQ(node->v3.getValue(), SbVec3f(1.f, 2.f, 3.f));
  EXPECT_EQ(node->shade.getValue(), TestAllFieldsNode::GREEN);
  EXPECT_EQ(node->floats.getNum(), 1);
  EXPECT_EQ(node->child.getValue(), nullptr);

  SoFieldList fields;
  EXPECT_EQ(node->getFields(fields), 30);
  SbName name;
  ASSERT_TRUE(node->getFieldName(&node->shade, name));
  EXPECT_EQ(name, SbName("shade"));
  EXPECT_EQ(node->getField("precise"), &node->precise);
}

struct FieldCase
{
  const char* field;
  const char* value;    // set as scene-file text
  const char* expected; // text the written file must contain
};

class FieldRoundTrip : public FieldsTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(FieldRoundTrip, WrittenAndReadBackEqual)
{
  const FieldCase& c = GetParam();
  SoRef<TestAllFieldsNode> node = new TestAllFieldsNode;
  SoField* field = node->getField(c.field);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->set(c.value)) << c.value;
  EXPECT_FALSE(field->isDefault());

  const std::string text = qlntest::writeScene(node);
  EXPECT_EQ(text.rfind("#Quillon V2.0 ascii", 0), 0u);
  EXPECT_NE(text.find(c.expected), std::string::npos) << text;

  SoRef<SoNode> back = qlntest::readScene(text);
  ASSERT_TRUE(back.ptr()) << text;
  ASSERT_EQ(back->getTypeId(), TestAllFieldsNode::getClassTypeId());
  if (field->isOfType(SoSFPath::getClassTypeId()))
  {
    // A path is read back over a new copy of its graph: same shape, same indices.
    SoPath* written = static_cast<SoSFPath*>(field)->getValue();
    SoPath* read = static_cast<SoSFPath*>(back->getField(c.field))->getValue();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getLength(), written->getLength());
    for (int i = 1; i < read->getLength(); ++i)
    {
      EXPECT_EQ(read->getIndex(i), written->getIndex(i));
      EXPECT_EQ(read->getNode(i)->getTypeId(), written->getNode(i)->getTypeId());
    }
    return;
  }
  if (field->isOfType(SoSFNode::getClassTypeId()))
  {
    // A node value is read back as a new node with the same fields.
    SoNode* written = static_cast<SoSFNode*>(field)->getValue();
    SoNode* read = static_cast<SoSFNode*>(back->getField(c.field))->getValue();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getTypeId(), written->getTypeId());
    EXPECT_TRUE(read->fieldsAreEqual(written));
    return;
  }
  EXPECT_TRUE(back->getField(c.field)->isSame(*field)) << text;
  EXPECT_TRUE(back->fieldsAreEqual(node));
}

INSTANTIATE_TEST_SUITE_P(
  AllKinds, FieldRoundTrip,
  ::testing::Values(FieldCase{"flag", "FALSE", "flag FALSE"}, FieldCase{"i32", "-2147483648", "i32 -2147483648"},
                    FieldCase{"u32", "4294967295", "u32 4294967295"}, FieldCase{"s16", "-32768", "s16 -32768"},
                    FieldCase{"u16", "65535", "u16 65535"}, FieldCase{"real", "0.1", "real 0.1"},
                    FieldCase{"precise", "0.1", "precise 0.1"},
                    FieldCase{"text", "\"with \\\"quotes\\\" and spaces\"", "text \"with \\\"quotes\\\" and spaces\""},
                    FieldCase{"file", "\"/tmp/x y.iv\"", "file \"/tmp/x y.iv\""},
                    FieldCase{"label", "other", "label \"other\""}, FieldCase{"v2", "3 4", "v2 3 4"},
                    FieldCase{"v3", "1e-07 -2.5 3", "v3 1e-07 -2.5 3"}, FieldCase{"v3d", "0.1 0.2 0.3", "v3d 0.1 0.2 0.3"},
                    FieldCase{"v3i", "-1 0 1", "v3i -1 0 1"}, FieldCase{"v4", "1 2 3 4.5", "v4 1 2 3 4.5"},
                    FieldCase{"color", "1 0 0.5", "color 1 0 0.5"}, FieldCase{"turn", "0 1 0 1.5", "turn 0 1 0 1.5"},
                    FieldCase{"matrix", "2 0 0 0 0 3 0 0 0 0 4 0 1 2 3 1", "matrix 2 0 0 0 0 3 0 0 0 0 4 0 1 2 3 1"},
                    FieldCase{"plane", "1 0 0 -3", "plane 1 0 0 -3"},
                    FieldCase{"box", "-1 -2 -3 1 2 3", "box -1 -2 -3 1 2 3"},
                    FieldCase{"shade", "BLUE", "shade BLUE"}, FieldCase{"shade", "0", "shade RED"},
                    FieldCase{"flags", "( FLAG_A | FLAG_C )", "flags ( FLAG_A | FLAG_C )"},
                    FieldCase{"flags", "FLAG_B", "flags FLAG_B"},
                    FieldCase{"floats", "[ 1, 2.5, -3 ]", "floats [ 1, 2.5, -3 ]"},
                    FieldCase{"floats", "[ ]", "floats [  ]"}, FieldCase{"ints", "[ 0, -1, 2, ]", "ints [ 0, -1, 2 ]"},
                    FieldCase{"points", "[ 0 0 0, 0 10 0 ]", "points [ 0 0 0, 0 10 0 ]"},
                    FieldCase{"strings", "[ \"a\", \"b c\" ]", "strings [ \"a\", \"b c\" ]"},
                    FieldCase{"colors", "0 1 0", "colors 0 1 0"},
                    FieldCase{"image", "2 1 3 0xff0000 0x00ff", "image 2 1 3 0xff0000 0xff"},
                    FieldCase{"route", "Path { Separator { Group { } Group { Cube { } } } 2 1 0 }", "2 1 0"},
                    FieldCase{"child", "Cube { width 3 }", "width 3"}));

TEST_F(FieldsTest, BadTextValuesAreRefusedAndLeaveTheValue)
{
  SoRef<TestAllFieldsNode> node = new TestAllFieldsNode;
  EXPECT_FALSE(node->shade.set("PURPLE"));
  EXPECT_FALSE(node->flag.set("maybe"));
  EXPECT_FALSE(node->u16.set("70000"));
  EXPECT_FALSE(node->u32.set("-1"));
  EXPECT_FALSE(node->v3.set("1 2"));
  EXPECT_FALSE(node->route.set("Path { Group { } 1 0 }")); // index leads nowhere
  EXPECT_EQ(node->shade.getValue(), TestAllFieldsNode::GREEN);
  EXPECT_TRUE(node->hasDefaultValues());
}

TEST_F(FieldsTest, ImageHeaderAloneDoesNotClaimItsSize)
{
  // 32767 x 32767 x 4 announces 4 GiB; the text ends after one pixel.
  const char* const shortImage = "32767 32767 4 0x01020304";
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  SoRef<TestAllFieldsNode> node = new TestAllFieldsNode;
  EXPECT_FALSE(node->image.set(shortImage));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const long grownKiB = after.ru_maxrss - before.ru_maxrss;
  EXPECT_LT(grownKiB, 256L * 1024) << "peak resident memory grew by " << grownKiB << " KiB";
  SbVec2s size;
  int components = -1;
  node->image.getValue(size, components);
  EXPECT_EQ(size, SbVec2s(0, 0));
}

TEST_F(FieldsTest, SetAndGetByNameOnTheContainer)
{
  SoRef<TestAllFieldsNode> node = new TestAllFieldsNode;
  EXPECT_TRUE(node->set("i32 12 shade BLUE v3 0 0 1"));
  EXPECT_EQ(node->i32.getValue(), 12);
  EXPECT_EQ(node->shade.getValue(), TestAllFieldsNode::BLUE);
  EXPECT_FALSE(node->set("noSuchField 1"));
  SbString text;
  node->get(text);
  EXPECT_NE(text.find("shade BLUE"), -1);
  node->setToDefaults();
  EXPECT_EQ(node->i32.getValue(), -7);
}

TEST(FieldMacros, DeclareAFieldClassOutsideTheKernel)
{
  SoSFTestTicket::initClass();
  EXPECT_EQ(SoType::fromName("SFTestTicket"), SoSFTestTicket::getClassTypeId());
  EXPECT_TRUE(SoSFTestTicket::getClassTypeId().isDerivedFrom(SoSField::getClassTypeId()));
  SoSFTestTicket a, b;
  EXPECT_TRUE(a.set("@42"));
  EXPECT_EQ(a.getValue(), 42);
  EXPECT_FALSE(a.set("42"));
  b = a;
  EXPECT_TRUE(b.isSame(a));
  SbString text;
  a.get(text);
  EXPECT_EQ(text, SbString("@42"));
}

TEST(MultiValueFields, UseExternalMemoryWithoutCopying)
{
  SoMFFloat field;
  float data[3] = {1.f, 2.f, 3.f};
  field.setValuesPointer(3, data);
  EXPECT_EQ(field.getValues(0), data);
  EXPECT_TRUE(field.isUsingExternalMemory());
  // Edits write through to the caller's memory.
  field.set1Value(1, 5.f);
  EXPECT_EQ(data[1], 5.f);
  // Growing past the caller's memory moves the values into the field's own storage.
  field.set1Value(3, 4.f);
  EXPECT_NE(field.getValues(0), data);
  EXPECT_FALSE(field.isUsingExternalMemory());
  EXPECT_EQ(field.getNum(), 4);
  EXPECT_EQ(field[1], 5.f);
  EXPECT_EQ(data[2], 3.f);
}

TEST(MultiValueFields, EditsKeepOrder)
{
  SoMFInt32 field;
  const int32_t values[] = {0, 1, 2, 3, 4};
  field.setValues(0, 5, values);
  field.deleteValues(1, 2);
  ASSERT_EQ(field.getNum(), 3);
  EXPECT_EQ(field[1], 3);
  field.insertSpace(1, 2);
  ASSERT_EQ(field.getNum(), 5);
  EXPECT_EQ(field[0], 0);
  EXPECT_EQ(field[3], 3);
  EXPECT_EQ(field.find(4), 4);
  EXPECT_EQ(field.find(9), -1);
  field.setNum(1);
  EXPECT_EQ(field.getNum(), 1);
}

TEST(FieldConnections, FollowTheSourceUntilDisconnected)
{
  SoSFFloat source, target;
  source.setValue(1.f);
  ASSERT_TRUE(target.connectFrom(&source));
  EXPECT_TRUE(target.isConnected());
  EXPECT_FLOAT_EQ(target.getValue(), 1.f);
  source.setValue(2.f);
  EXPECT_FLOAT_EQ(target.getValue(), 2.f);
  target.disconnect();
  source.setValue(3.f);
  EXPECT_FLOAT_EQ(target.getValue(), 2.f);
}

TEST(NamedNodes, FoundByName)
{
  SoRef<SoCube> cube = new SoCube;
  cube->setName("namedCube");
  EXPECT_EQ(SoNode::getByName("namedCube"), cube.ptr());
  cube->setName("");
  EXPECT_EQ(SoNode::getByName("namedCube"), nullptr);
}
} // namespace

// Node kits: catalog, parts made on demand, part access by name, and kits in scene files.
#include "database_test_util.h"

#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodekits/SoAppearanceKit.h>
#include <Quillon/nodekits/SoNodeKitListPart.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoMaterial.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSphere.h>
#include <Quillon/nodes/SoTransformation.h>

namespace
{
class TestShapeKit : public SoBaseKit
{
  SO_KIT_HEADER(TestShapeKit)
  SO_KIT_CATALOG_ENTRY_HEADER(topSeparator)
  SO_KIT_CATALOG_ENTRY_HEADER(appearance)
  SO_KIT_CATALOG_ENTRY_HEADER(transform)
  SO_KIT_CATALOG_ENTRY_HEADER(shape)
public:
  SoSFFloat size;
  static void initClass() { SO_KIT_INIT_CLASS(TestShapeKit, SoBaseKit, "BaseKit"); }
  TestShapeKit()
  {
    SO_KIT_CONSTRUCTOR(TestShapeKit);
    SO_KIT_ADD_CATALOG_ENTRY(topSeparator, SoSeparator, FALSE, this, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(appearance, SoAppearanceKit, TRUE, topSeparator, transform, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(transform, SoTransform, TRUE, topSeparator, shape, TRUE);
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(shape, SoShape, SoCube, FALSE, topSeparator, , TRUE);
    SO_KIT_ADD_FIELD(size, (1.f));
    SO_KIT_INIT_INSTANCE();
  }
};
SO_KIT_SOURCE(TestShapeKit)

// A kit whose catalog names a parent part that does not exist.
class TestBadKit : public SoBaseKit
{
  SO_KIT_HEADER(TestBadKit)
  SO_KIT_CATALOG_ENTRY_HEADER(orphan)
public:
  static void initClass() { SO_KIT_INIT_CLASS(TestBadKit, SoBaseKit, "BaseKit"); }
  TestBadKit()
  {
    SO_KIT_CONSTRUCTOR(TestBadKit);
    SO_KIT_ADD_CATALOG_ENTRY(orphan, SoCube, FALSE, noSuchParent, , TRUE);
    SO_KIT_INIT_INSTANCE();
  }
};
SO_KIT_SOURCE(TestBadKit)

class NodeKits : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestShapeKit::initClass();
    TestBadKit::initClass();
  }
};

TEST_F(NodeKits, CatalogDescribesThePartTree)
{
  SoRef<TestShapeKit> first = new TestShapeKit; // the first instance builds the catalog
  const SoNodekitCatalog* catalog = TestShapeKit::getClassNodekitCatalog();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->getNumEntries(), 5);
  EXPECT_EQ(catalog->getType(SO_CATALOG_THIS_PART_NUM), TestShapeKit::getClassTypeId());
  const int shape = catalog->getPartNumber("shape");
  EXPECT_EQ(catalog->getType(shape), SoShape::getClassTypeId());
  EXPECT_EQ(catalog->getDefaultType(shape), SoCube::getClassTypeId());
  EXPECT_EQ(catalog->getParentName(shape), SbName("topSeparator"));
  EXPECT_FALSE(catalog->isLeaf(catalog->getPartNumber("topSeparator")));
  const std::vector<int> children = catalog->getChildren(catalog->getPartNumber("topSeparator"));
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(catalog->getName(children[0]), SbName("appearance"));
  EXPECT_EQ(catalog->getName(children[2]), SbName("shape"));
  EXPECT_EQ(SoBaseKit::getClassNodekitCatalog()->getNumEntries(), 1); // the parent's catalog is untouched
}

TEST_F(NodeKits, RefusedCatalogEntryIsReportedAndConstructionGoesOn)
{
  qlntest::ErrorCapture errors;
  SoRef<TestBadKit> kit = new TestBadKit;
  EXPECT_NE(errors.all().find("SoBaseKit::catalogError"), std::string::npos);
  EXPECT_EQ(TestBadKit::getClassNodekitCatalog()->getPartNumber("orphan"), SO_CATALOG_NAME_NOT_FOUND);
  EXPECT_EQ(kit->getPart("orphan", TRUE), nullptr);
}

TEST_F(NodeKits, DefaultPartsAndPartsMadeOnDemandTakeTheirPlace)
{
  SoRef<TestShapeKit> kit = new TestShapeKit;
  auto* top = kit->getPart<SoSeparator>("topSeparator", FALSE);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->getNumChildren(), 1);
  EXPECT_TRUE(top->getChild(0)->isOfType(SoCube::getClassTypeId()));
  EXPECT_EQ(kit->getPart("appearance", FALSE), nullptr);

  SoTransform* xf = kit->getPart<SoTransform>("transform", TRUE);
  ASSERT_NE(xf, nullptr);
  ASSERT_EQ(top->getNumChildren(), 2);
  EXPECT_EQ(top->getChild(0), xf); // before the shape, as the catalog orders them

  EXPECT_TRUE(kit->set("appearance.material", "diffuseColor 1 0 0"));
  auto* material = kit->getPart<SoMaterial>("appearance.material", FALSE);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->diffuseColor[0], SbColor(1.f, 0.f, 0.f));
  EXPECT_EQ(top->getChild(0)->getTypeId(), SoAppearanceKit::getClassTypeId());

  EXPECT_TRUE(kit->set("transform { translation 1 2 3 } appearance.drawStyle { lineWidth 2 }"));
  EXPECT_EQ(xf->translation.getValue(), SbVec3f(1.f, 2.f, 3.f));
}

TEST_F(NodeKits, SetPartChecksNamesAndTypes)
{
  qlntest::ErrorCapture errors;
  SoRef<TestShapeKit> kit = new TestShapeKit;
  SoRef<SoSphere> sphere = new SoSphere;
  EXPECT_TRUE(kit->setPart("shape", sphere));
  EXPECT_EQ(kit->getPart("shape", FALSE), sphere.ptr());
  auto* top = kit->getPart<SoSeparator>("topSeparator", FALSE);
  EXPECT_EQ(top->findChild(sphere), 0);
  EXPECT_EQ(top->getNumChildren(), 1);

  SoRef<SoMaterial> notAShape = new SoMaterial;
  EXPECT_FALSE(kit->setPart("shape", notAShape));
  EXPECT_FALSE(kit->setPart("noSuchPart", sphere));
  EXPECT_EQ(errors.messages().size(), 2u);
  EXPECT_EQ(kit->getPart("shape", FALSE), sphere.ptr());

  EXPECT_TRUE(kit->setPart("shape", nullptr));
  EXPECT_EQ(top->getNumChildren(), 0);
}

TEST_F(NodeKits, TraversedThroughTheirParts)
{
  SoRef<TestShapeKit> kit = new TestShapeKit;
  kit->set("transform { translation 10 0 0 } shape { width 4 }");
  SoGetBoundingBoxAction action(SbViewportRegion(10, 10));
  action.apply(kit);
  EXPECT_EQ(action.getBoundingBox().getMin(), SbVec3f(8.f, -1.f, -1.f));
  EXPECT_EQ(action.getBoundingBox().getMax(), SbVec3f(12.f, 1.f, 1.f));
}

TEST_F(NodeKits, WrittenAndReadBackWithTheirParts)
{
  SoRef<TestShapeKit> kit = new TestShapeKit;
  kit->size = 3.f;
  kit->set("appearance.material", "diffuseColor 0 0 1");
  kit->set("transform", "translation 0 5 0");
  const std::string text = qlntest::writeScene(kit);
  EXPECT_EQ(text.find("topSeparator"), std::string::npos) << text; // inner parts are rebuilt

  SoRef<SoNode> back = qlntest::readScene(text);
  ASSERT_TRUE(back.ptr()) << text;
  ASSERT_TRUE(back->isOfType(TestShapeKit::getClassTypeId()));
  auto* read = static_cast<TestShapeKit*>(back.ptr());
  EXPECT_FLOAT_EQ(read->size.getValue(), 3.f);
  auto* material = read->getPart<SoMaterial>("appearance.material", FALSE);
  ASSERT_NE(material, nullptr) << text;
  EXPECT_EQ(material->diffuseColor[0], SbColor(0.f, 0.f, 1.f));
  auto* top = read->getPart<SoSeparator>("topSeparator", FALSE);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getNumChildren(), 3);
  EXPECT_EQ(read->getPart<SoTransform>("transform", FALSE)->translation.getValue(), SbVec3f(0.f, 5.f, 0.f));
}

TEST(NodeKitListPart, HoldsPermittedChildrenInItsContainer)
{
  qlntest::ErrorCapture errors;
  SoRef<SoNodeKitListPart> list = new SoNodeKitListPart;
  list->addChildType(SoShape::getClassTypeId());
  EXPECT_TRUE(list->addChild(new SoCube));
  SoRef<SoMaterial> material = new SoMaterial;
  EXPECT_FALSE(list->addChild(material));
  EXPECT_EQ(errors.messages().size(), 1u);
  list->setContainerType(SoSeparator::getClassTypeId());
  EXPECT_EQ(list->getContainerNode()->getTypeId(), SoSeparator::getClassTypeId());
  ASSERT_EQ(list->getNumChildren(), 1);
  SoGetBoundingBoxAction action(SbViewportRegion(10, 10));
  action.apply(list);
  EXPECT_EQ(action.getBoundingBox().getMax(), SbVec3f(1.f, 1.f, 1.f));
}
} // namespace

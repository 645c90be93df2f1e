// Texture units reserved by name through the render action's manager.
#include <Quillon/SoDB.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/misc/SoGLTextureUnitManager.h>
#include <Quillon/nodes/SoShaderProgram.h>

#include <gtest/gtest.h>

TEST(SoGLTextureUnitManagerTest, NamesKeepTheirUnitUntilFreed)
{
  SoGLTextureUnitManager manager(8);
  EXPECT_EQ(manager.getLowestTopUnit(), 8);
  const int first = manager.getUnit("TMBZ_A");
  EXPECT_EQ(first, 7);
  EXPECT_EQ(manager.getUnit("TMBZ_A"), 7) << "same name, same unit";
  EXPECT_EQ(manager.getUnit("TMBZ_B"), 6);
  EXPECT_EQ(manager.getUnit("OTHER", SoGLTextureUnitManager::FIRST_BOTTOM_ALLOCATION), 0);
  EXPECT_EQ(manager.getUnit("FIXED", 3), 3);
  EXPECT_EQ(manager.getLowestTopUnit(), 6);

  manager.freeUnits("TMBZ");
  EXPECT_EQ(manager.findUnit("TMBZ_A"), -1);
  EXPECT_EQ(manager.findUnit("TMBZ_B"), -1);
  EXPECT_EQ(manager.findUnit("OTHER"), 0);
  EXPECT_EQ(manager.getUnit("TMBZ_C"), 7) << "freed units are taken again";
}

TEST(SoGLTextureUnitManagerTest, RunsOutOfUnits)
{
  SoGLTextureUnitManager manager(2);
  EXPECT_EQ(manager.getUnit("a"), 1);
  EXPECT_EQ(manager.getUnit("b"), 0);
  EXPECT_EQ(manager.getUnit("c"), -1);
}

TEST(SoGLTextureUnitManagerTest, ProgramOffsetsComeFromTheActionsManager)
{
  SoDB::init();
  SoGLRenderAction action(SbViewportRegion(4, 4));
  const int pageTable = SoShaderProgram::offsetToTextureUnit(&action, SoGLTextureUnitManager::PAGETABLE_TEXTURE_UNIT_OFFSET);
  const int jitter = SoShaderProgram::offsetToTextureUnit(&action, SoGLTextureUnitManager::JITTER_TEXTURE_UNIT_OFFSET);
  EXPECT_NE(pageTable, jitter);
  EXPECT_EQ(SoShaderProgram::offsetToTextureUnit(&action, SoGLTextureUnitManager::PAGETABLE_TEXTURE_UNIT_OFFSET),
            pageTable);
  EXPECT_EQ(SoShaderProgram::offsetToTextureUnit(&action, nullptr), std::min(pageTable, jitter));
  EXPECT_EQ(SoGLTextureUnitManager::getInstance(&action), action.getTextureUnitManager());
}

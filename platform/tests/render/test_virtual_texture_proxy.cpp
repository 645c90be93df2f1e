// GPU side of virtual textures: tiles land inside their slot's borders, page tables and uniform
// values are uploaded whole, and binding puts each texture on its unit.
#include "render_test_util.h"

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoRef.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/misc/SoGLTextureUnitManager.h>
#include <Quillon/misc/SoJZTVirtualTextureProxy.h>

namespace
{
struct ProxyFixture : ::testing::Test
{
  void SetUp() override
  {
    SoDB::init();
    proxy = new SoJZTVirtualTexture3DProxy;
    proxy->setInternalFormat(SoTexture::RGBA8);
    proxy->setTileSize(SbVec3i32(2, 2, 2));
    proxy->setBorderSize(SoJZTVirtualTexture3DProxy::getDefaultBorderSize());
    proxy->setPhysicalSize(SbVec3i32(8, 4, 4));
    proxy->setPageTableSize(SbVec3i32(2, 1, 1));
    proxy->setVolumeTextureUnit(2);
    proxy->setPageTableTextureUnit(SbString(SoGLTextureUnitManager::PAGETABLE_TEXTURE_UNIT_OFFSET) + "5");
  }
  SoRef<SoJZTVirtualTexture3DProxy> proxy;
};
} // namespace

TEST_F(ProxyFixture, SlotGridAndPageTableUnitFromTheProperties)
{
  EXPECT_EQ(proxy->getSlotGridDimensions(), SbVec3i32(2, 1, 1));
  EXPECT_EQ(proxy->getPageTableTexUnit(), 5);
  EXPECT_EQ(proxy->getVolumeTextureUnit(), 2);
}

TEST_F(ProxyFixture, TilesPageTableAndBinding)
{
  RenderTarget target(4, 4);
  ASSERT_TRUE(target.isReady());
  SoGLRenderAction action(SbViewportRegion(4, 4));
  SoState* state = action.getState();
  EXPECT_FALSE(proxy->isValid(state));
  ASSERT_TRUE(proxy->create(state));
  EXPECT_TRUE(proxy->isValid(state));

  std::vector<unsigned char> tile(2 * 2 * 2 * 4);
  for (size_t i = 0; i < tile.size(); ++i)
    tile[i] = static_cast<unsigned char>(10 + i);
  SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject(tile.data(), tile.size());
  EXPECT_TRUE(proxy->uploadTile(state, SbVec3i32(1, 0, 0), SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE,
                                buffer.ptr()));
  EXPECT_FALSE(proxy->uploadTile(state, SbVec3i32(2, 0, 0), SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE,
                                 buffer.ptr()))
      << "slot outside the grid";
  SoRef<SoCpuBufferObject> small = new SoCpuBufferObject(tile.data(), tile.size() - 1);
  EXPECT_FALSE(proxy->uploadTile(state, SbVec3i32(0, 0, 0), SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE,
                                 small.ptr()))
      << "buffer smaller than a tile";

  std::vector<unsigned char> cache(8 * 4 * 4 * 4);
  glBindTexture(GL_TEXTURE_3D, proxy->getCacheTexture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, cache.data());
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        for (int c = 0; c < 4; ++c)
        {
          // Slot 1 starts at x = 4; its texels start one border texel in.
          const size_t at = (((static_cast<size_t>(z) + 1) * 4 + (y + 1)) * 8 + (4 + 1 + x)) * 4 + c;
          EXPECT_EQ(cache[at], tile[((static_cast<size_t>(z) * 2 + y) * 2 + x) * 4 + c]);
        }

  const float cells[8] = {1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 65504.f};
  proxy->sendPageTable(state, cells);
  float readCells[8] = {};
  glBindTexture(GL_TEXTURE_3D, proxy->getPageTableTexture());
  glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_FLOAT, readCells);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(readCells[i], cells[i]);

  const SbVec4f uniforms[2] = {SbVec4f(0.25f, 0.5f, 0.75f, 1.f), SbVec4f(2.f, 3.f, 4.f, 5.f)};
  proxy->sendUniformData(state, uniforms, 2);
  float readUniforms[8] = {};
  glBindBuffer(GL_UNIFORM_BUFFER, proxy->getUniformBuffer());
  glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(readUniforms), readUniforms);
  EXPECT_EQ(readUniforms[6], 4.f);

  proxy->bind(state);
  GLint bound = 0;
  glActiveTexture(GL_TEXTURE2);
  glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), proxy->getCacheTexture());
  glActiveTexture(GL_TEXTURE5);
  glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), proxy->getPageTableTexture());
  EXPECT_EQ(SoTextureImageElement::get(state, 2).name, proxy->getCacheTexture());
  glActiveTexture(GL_TEXTURE0);

  proxy->release();
  EXPECT_FALSE(proxy->isValid(state));
}

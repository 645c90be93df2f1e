// The engine on a core-profile context: primitives that the core profile cannot draw are
// converted, and give the pixels of their native equivalents.
#include "EngineFrameSupport.h"

#include <gtest/gtest.h>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{
// Read once per process by the engine: set before any test runs.
const bool coreProfile = [] {
  SoPreferences::setValue("QLN_DAZERIDODEDA_USE_GLCORE", "true");
  return true;
}();

Image render(const std::vector<ColoredVertex>& vertices, PrimitiveType type, PrimitiveType* drawnAs)
{
  EngineScene scene("GL");
  EXPECT_TRUE(scene.isValid());
  const DrawHandle draw = scene.createDraw({scene.createTriangles(vertices, type)});
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  cache->draw(draw);
  scene.run(cache);
  *drawnAs = scene.renderer().getDraw(draw)->getBatches().front()->m_perPrimData.front().m_primitive.type;
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  return scene.present(target);
}

TEST(CoreProfile, QuadsAndPolygonsGiveThePixelsOfTwoTriangles)
{
  ASSERT_TRUE(coreProfile);
  const std::vector<ColoredVertex> triangles = rectangle(8, 12, 40, 50, 1.0f, 0.5f, 0.0f);
  // The same rectangle as one quad: lower left, lower right, upper right, upper left.
  const std::vector<ColoredVertex> quad = {triangles[0], triangles[1], triangles[2], triangles[5]};
  PrimitiveType drawnAs = PRIM_POINT;
  const Image reference = render(triangles, PRIM_TRIANGLE, &drawnAs);
  EXPECT_EQ(drawnAs, PRIM_TRIANGLE);
  EXPECT_EQ(reference.at(20, 20), (std::array<int, 4>{255, 128, 0, 255}));
  EXPECT_EQ(reference.at(50, 20), (std::array<int, 4>{0, 0, 0, 255}));

  const Image quads = render(quad, PRIM_QUAD, &drawnAs);
  EXPECT_EQ(drawnAs, PRIM_TRIANGLE);
  EXPECT_EQ(quads.pixels, reference.pixels);

  const Image polygon = render(quad, PRIM_POLYGON, &drawnAs);
  EXPECT_EQ(drawnAs, PRIM_TRIANGLE_FAN);
  EXPECT_EQ(polygon.pixels, reference.pixels);
}
} // namespace

// The buffered shape gives the same primitives to rendering, the callback action, ray picking
// and the bounding box.
#include "render_test_util.h"

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoPickedPoint.h>
#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/nodes/SoBufferedShape.h>
#include <Quillon/nodes/SoOrthographicCamera.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoSeparator.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
template <typename T>
SoCpuBufferObject* bufferOf(const std::vector<T>& values)
{
  auto* buffer = new SoCpuBufferObject;
  buffer->setSize(values.size() * sizeof(T));
  std::memcpy(buffer->map(SoBufferObject::SET), values.data(), values.size() * sizeof(T));
  buffer->unmap();
  return buffer;
}

// The square [-0.5, 0.5]^2 at z = 0 in several layouts, all giving triangles that cover it.
struct Layout
{
  const char* name;
  SoBufferedShape::Type type;
  std::vector<float> vertices; // 3 floats each, or with padding when stride is set
  int stride;
  std::vector<uint16_t> indices; // empty: none
  std::vector<int32_t> counts;
};

const std::vector<Layout>& layouts()
{
  static const std::vector<Layout> all = {
      {"indexed triangles", SoBufferedShape::TRIANGLES, {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}, 0,
       {0, 1, 2, 0, 2, 3}, {}},
      {"strip", SoBufferedShape::TRIANGLE_STRIP, {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0}, 0, {}, {4}},
      {"quads with a padded stride", SoBufferedShape::QUADS,
       {-0.5f, -0.5f, 0, 9, 0.5f, -0.5f, 0, 9, 0.5f, 0.5f, 0, 9, -0.5f, 0.5f, 0, 9}, 16, {}, {4}},
  };
  return all;
}

SoBufferedShape* makeShape(const Layout& layout)
{
  auto* shape = new SoBufferedShape;
  shape->shapeType.setValue(layout.type);
  shape->vertexBuffer.setValue(bufferOf(layout.vertices));
  shape->vertexStride.setValue(layout.stride);
  if (!layout.indices.empty())
  {
    shape->indexBuffer.setValue(bufferOf(layout.indices));
    shape->indexType.setValue(SoBufferedShape::UNSIGNED_SHORT);
  }
  shape->numVertices.setValues(0, static_cast<int>(layout.counts.size()), layout.counts.data());
  // Opaque red at every vertex, as bytes.
  std::vector<unsigned char> colors;
  for (int i = 0; i < 4; ++i)
    colors.insert(colors.end(), {255, 0, 0, 255});
  shape->colorBuffer.setValue(bufferOf(colors));
  shape->colorComponentsCount.setValue(4);
  shape->colorComponentsType.setValue(SoBufferedShape::COLOR_UNSIGNED_BYTE);
  return shape;
}

SoSeparator* sceneWith(SoBufferedShape* shape)
{
  auto* root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(2.f);
  camera->nearDistance.setValue(1.f);
  camera->farDistance.setValue(10.f);
  root->addChild(camera);
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  root->addChild(model);
  root->addChild(shape);
  return root;
}

void collectTriangle(void* data, SoCallbackAction*, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
                     const SoPrimitiveVertex* v3)
{
  auto* triangles = static_cast<std::vector<std::array<SbVec3f, 3>>*>(data);
  triangles->push_back({v1->getPoint(), v2->getPoint(), v3->getPoint()});
}

float area(const std::array<SbVec3f, 3>& t) { return 0.5f * (t[1] - t[0]).cross(t[2] - t[0]).length(); }

class BufferedShape : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }
};
} // namespace

TEST_F(BufferedShape, SameTrianglesToRenderingCallbackAndPicking)
{
  RenderTarget target(32, 32);
  ASSERT_TRUE(target.isReady());
  for (const Layout& layout : layouts())
  {
    SCOPED_TRACE(layout.name);
    SoBufferedShape* shape = makeShape(layout);
    SoRef<SoSeparator> root = sceneWith(shape);

    // Rendering: red over pixels 8 to 23 on both axes, clear elsewhere.
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    for (int y = 1; y < 32; y += 3)
      for (int x = 1; x < 32; x += 3)
      {
        const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
        EXPECT_EQ(target.pixel(pixels, x, y)[0], inside ? 255 : 0) << x << "," << y;
      }

    // Callback action: two triangles covering the unit square.
    std::vector<std::array<SbVec3f, 3>> triangles;
    SoCallbackAction callback;
    callback.addTriangleCallback(SoBufferedShape::getClassTypeId(), &collectTriangle, &triangles);
    callback.apply(root.ptr());
    ASSERT_EQ(triangles.size(), 2u);
    float total = 0.f;
    for (const auto& t : triangles)
    {
      total += area(t);
      for (const SbVec3f& p : t)
        EXPECT_TRUE(std::fabs(std::fabs(p[0]) - 0.5f) < 1e-6f && std::fabs(std::fabs(p[1]) - 0.5f) < 1e-6f);
    }
    EXPECT_NEAR(total, 1.f, 1e-6f);

    // Ray pick: a hit inside on the shape at z = 0, nothing outside.
    SoRayPickAction pick(SbViewportRegion(32, 32));
    pick.setPoint(SbVec2s(20, 12));
    pick.apply(root.ptr());
    SoPickedPoint* hit = pick.getPickedPoint();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getPath()->getTail(), shape);
    EXPECT_NEAR(hit->getPoint()[2], 0.f, 1e-5f);
    EXPECT_NEAR(hit->getPoint()[0], (20.f / 32.f) * 2.f - 1.f, 1e-4f);
    SoRayPickAction miss(SbViewportRegion(32, 32));
    miss.setPoint(SbVec2s(28, 12));
    miss.apply(root.ptr());
    EXPECT_EQ(miss.getPickedPoint(), nullptr);
  }
}

TEST_F(BufferedShape, BoundingBoxFollowsTheVertexBuffer)
{
  SoRef<SoBufferedShape> shape = makeShape(layouts().front());
  SoGetBoundingBoxAction box(SbViewportRegion(8, 8));
  box.apply(shape.ptr());
  EXPECT_EQ(box.getBoundingBox().getMin(), SbVec3f(-0.5f, -0.5f, 0.f));
  EXPECT_EQ(box.getBoundingBox().getMax(), SbVec3f(0.5f, 0.5f, 0.f));
  // New vertices: the box is computed again.
  shape->vertexBuffer.setValue(bufferOf(std::vector<float>{0, 0, 0, 2, 0, 0, 2, 3, 1, 0, 3, 1}));
  box.apply(shape.ptr());
  EXPECT_EQ(box.getBoundingBox().getMin(), SbVec3f(0.f, 0.f, 0.f));
  EXPECT_EQ(box.getBoundingBox().getMax(), SbVec3f(2.f, 3.f, 1.f));
  // Indices past the vertices are not used.
  shape->indexBuffer.setValue(bufferOf(std::vector<uint16_t>{0, 1, 2, 0, 2, 7}));
  std::vector<std::array<SbVec3f, 3>> triangles;
  SoCallbackAction callback;
  callback.addTriangleCallback(SoBufferedShape::getClassTypeId(), &collectTriangle, &triangles);
  callback.apply(shape.ptr());
  EXPECT_EQ(triangles.size(), 1u);
}

TEST_F(BufferedShape, GeneratedNormalsFaceTheViewerAndLineLoopsClose)
{
  SoRef<SoBufferedShape> shape = makeShape(layouts().front());
  std::vector<SbVec3f> normals;
  SoCallbackAction callback;
  callback.addTriangleCallback(
      SoBufferedShape::getClassTypeId(),
      [](void* data, SoCallbackAction*, const SoPrimitiveVertex* v1, const SoPrimitiveVertex*, const SoPrimitiveVertex*) {
        static_cast<std::vector<SbVec3f>*>(data)->push_back(v1->getNormal());
      },
      &normals);
  callback.apply(shape.ptr());
  ASSERT_EQ(normals.size(), 2u);
  for (const SbVec3f& n : normals)
    EXPECT_EQ(n, SbVec3f(0.f, 0.f, 1.f));

  shape->shapeType.setValue(SoBufferedShape::LINE_LOOP);
  shape->indexBuffer.setValue(nullptr);
  shape->numVertices.setValue(4);
  int segments = 0;
  SoCallbackAction lines;
  lines.addLineSegmentCallback(
      SoBufferedShape::getClassTypeId(),
      [](void* data, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*) { ++*static_cast<int*>(data); },
      &segments);
  lines.apply(shape.ptr());
  EXPECT_EQ(segments, 4);
}

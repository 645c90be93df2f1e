// Drawing logic of the Vulkan back end that needs no device: multi-draw records and runs, call
// splitting at the multi-draw limit, index conversion of entries, uniform block layout of shader
// parameters, pipeline state keys and sharing, draw state and invalidation, and the identity
// index list shared between threads.

#include "../TimeoutGuard.h"

#include "renderer/vulkan/Draw.h"
#include "renderer/vulkan/DrawProperties.h"
#include "renderer/vulkan/PipelineStateCache.h"
#include "renderer/vulkan/ShaderParameter.h"
#include "utils/PrimitiveConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::vulkan;
using VkDrawProperties = dazeridodeda::vulkan::DrawProperties;

namespace
{

// Writes every call as text.
class TextSink : public DrawCallSink
{
public:
  void setTopology(PrimitiveType type) override { calls.push_back("topology " + std::to_string(type)); }
  void setPrimitiveRestart(bool enable) override { calls.push_back(std::string("restart ") + (enable ? "1" : "0")); }
  void bindIndexBuffer(vk::Buffer, vk::IndexType) override { calls.push_back("index"); }
  void draw(const vk::MultiDrawInfoEXT& e, uint32_t n, uint32_t first) override
  {
    calls.push_back("draw " + std::to_string(e.firstVertex) + "+" + std::to_string(e.vertexCount) + " x" +
                    std::to_string(n) + "@" + std::to_string(first));
  }
  void drawIndexed(const vk::MultiDrawIndexedInfoEXT& e, uint32_t, uint32_t) override
  {
    calls.push_back("drawIndexed " + std::to_string(e.firstIndex) + "+" + std::to_string(e.indexCount));
  }
  void drawMulti(const vk::MultiDrawInfoEXT* e, uint32_t count, uint32_t, uint32_t) override
  {
    std::string text = "multi";
    for (uint32_t i = 0; i < count; ++i)
      text += " " + std::to_string(e[i].firstVertex);
    calls.push_back(text);
  }
  void drawMultiIndexed(const vk::MultiDrawIndexedInfoEXT* e, uint32_t count, uint32_t, uint32_t) override
  {
    std::string text = "multiIndexed";
    for (uint32_t i = 0; i < count; ++i)
      text += " " + std::to_string(e[i].firstIndex);
    calls.push_back(text);
  }
  std::vector<std::string> calls;
};

DrawPrimitive primitive(PrimitiveType type, uint32_t start, uint32_t count, uint32_t instances = 1)
{
  DrawPrimitive p;
  p.type = type;
  p.startVertex = start;
  p.elementsCount = count;
  p.numInstances = instances;
  return p;
}

std::vector<std::string> drawn(const VkDrawProperties& properties, const MultiDrawLimits& limits, bool keepOrder)
{
  TextSink sink;
  properties.draw(sink, FILL_SOLID, std::vector<IndexBuffer*>(properties.getMultiDrawData().size(), nullptr), limits,
                  keepOrder);
  return sink.calls;
}

} // namespace

TEST(MultiDrawRecords, PrimitivesOfOneKeyShareARecordInOrderOfFirstAppearance)
{
  VkDrawProperties properties;
  properties.buildRecords({primitive(PRIM_TRIANGLE, 0, 3), primitive(PRIM_LINE, 3, 2), primitive(PRIM_TRIANGLE, 5, 3),
                           primitive(PRIM_TRIANGLE, 8, 3, 2)});
  const auto& records = properties.getMultiDrawData();
  ASSERT_EQ(records.size(), 3u) << "an instance count of its own makes a record of its own";
  EXPECT_EQ(records[0]->key.type, PRIM_TRIANGLE);
  EXPECT_EQ(records[0]->size(), 2u);
  EXPECT_EQ(records[1]->key.type, PRIM_LINE);
  EXPECT_EQ(records[2]->key.numInstances, 2u);
  EXPECT_EQ(records[0]->getElementOffset(), 0u);
  EXPECT_EQ(records[0]->getElementCount(), 8u);

  const MultiDrawLimits none;
  // Grouped: both triangle runs before the line.
  EXPECT_EQ(drawn(properties, none, false),
            (std::vector<std::string>{"topology 4", "restart 0", "draw 0+3 x1@0", "draw 5+3 x1@0", "topology 1",
                                      "restart 0", "draw 3+2 x1@0", "topology 4", "restart 0", "draw 8+3 x2@0"}));
  // Order kept: triangle, line, triangle.
  EXPECT_EQ(drawn(properties, none, true),
            (std::vector<std::string>{"topology 4", "restart 0", "draw 0+3 x1@0", "topology 1", "restart 0",
                                      "draw 3+2 x1@0", "topology 4", "restart 0", "draw 5+3 x1@0", "topology 4",
                                      "restart 0", "draw 8+3 x2@0"}));
}

TEST(MultiDrawRecords, MultiDrawCallsAreSplitAtTheDeviceLimitAndKeepTheirOrder)
{
  VkDrawProperties properties;
  std::vector<DrawPrimitive> primitives;
  for (uint32_t i = 0; i < 7; ++i)
    primitives.push_back(primitive(PRIM_TRIANGLE, 3 * i, 3));
  properties.buildRecords(primitives);
  struct Case
  {
    MultiDrawLimits limits;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{true, 3}, {"topology 4", "restart 0", "multi 0 3 6", "multi 9 12 15", "draw 18+3 x1@0"}},
      {{true, 7}, {"topology 4", "restart 0", "multi 0 3 6 9 12 15 18"}},
      {{true, 2048}, {"topology 4", "restart 0", "multi 0 3 6 9 12 15 18"}},
      {{false, 2048},
       {"topology 4", "restart 0", "draw 0+3 x1@0", "draw 3+3 x1@0", "draw 6+3 x1@0", "draw 9+3 x1@0",
        "draw 12+3 x1@0", "draw 15+3 x1@0", "draw 18+3 x1@0"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawn(properties, c.limits, false), c.calls) << "limit " << c.limits.maxCount;

  // One entry: a plain call even with multi-draw.
  VkDrawProperties single;
  single.buildRecords({primitive(PRIM_POINT, 4, 1)});
  EXPECT_EQ(drawn(single, {true, 2048}, false), (std::vector<std::string>{"topology 0", "restart 0", "draw 4+1 x1@0"}));
}

TEST(MultiDrawRecords, InterleavedKeysInOrderMultiDrawEachRunOnly)
{
  VkDrawProperties properties;
  properties.buildRecords({primitive(PRIM_TRIANGLE, 0, 3), primitive(PRIM_TRIANGLE, 3, 3), primitive(PRIM_POINT, 6, 1),
                           primitive(PRIM_TRIANGLE, 7, 3)});
  ASSERT_EQ(properties.getRuns().size(), 3u);
  EXPECT_EQ(drawn(properties, {true, 16}, true),
            (std::vector<std::string>{"topology 4", "restart 0", "multi 0 3", "topology 0", "restart 0",
                                      "draw 6+1 x1@0", "topology 4", "restart 0", "draw 7+3 x1@0"}));
}

TEST(IndexConversion, EntriesAreRewrittenBackToBackFromTheirSourceRanges)
{
  PrimitiveConverter::Parameters parameters;
  parameters.primType = PRIM_QUAD;
  parameters.fillMode = FILL_SOLID;
  parameters.indexDataType = SbDataType::UNSIGNED_INT32;
  parameters.enablePrimitiveRestart = false;
  parameters.primRestartIndex = 0xFFFFFFFF;
  const PrimitiveConverter quads(parameters);
  ASSERT_TRUE(quads.needsConversion());

  // Two quads from index 4 on and one from index 12, read from the identity list.
  std::vector<vk::MultiDrawIndexedInfoEXT> entries{{4, 8, 0}, {12, 4, 0}};
  auto identity = getDefaultIndexBuffer(16);
  std::vector<unsigned char> bytes;
  convertEntries(quads, identity->data() + 4, 4, 12, 4, entries, bytes);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].firstIndex, 0u);
  EXPECT_EQ(entries[0].indexCount, 12u);
  EXPECT_EQ(entries[1].firstIndex, 12u);
  EXPECT_EQ(entries[1].indexCount, 6u);
  std::vector<uint32_t> indices(bytes.size() / 4);
  std::memcpy(indices.data(), bytes.data(), bytes.size());
  EXPECT_EQ(indices, (std::vector<uint32_t>{4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));

  // Line loops in wireframe: 16-bit indices, the first repeated at the end.
  parameters.primType = PRIM_LINE_LOOP;
  parameters.fillMode = FILL_WIREFRAME;
  parameters.indexDataType = SbDataType::UNSIGNED_SHORT;
  const PrimitiveConverter loops(parameters);
  const uint16_t source[] = {7, 8, 9};
  entries = {{0, 3, 0}};
  convertEntries(loops, source, 0, 3, 2, entries, bytes);
  ASSERT_EQ(entries[0].indexCount, 4u);
  std::vector<uint16_t> loop(4);
  std::memcpy(loop.data(), bytes.data(), 8);
  EXPECT_EQ(loop, (std::vector<uint16_t>{7, 8, 9, 7}));

  // An entry outside the source range is dropped, never read.
  entries = {{0, 3, 0}, {10, 3, 0}};
  convertEntries(loops, source, 0, 3, 2, entries, bytes);
  EXPECT_EQ(entries[1].indexCount, 0u);
  EXPECT_EQ(bytes.size(), 8u);
}

TEST(IdentityIndexList, SnapshotsStayValidWhileAnotherThreadGrowsTheList)
{
  test::runWithTimeout([] {
    auto held = getDefaultIndexBuffer(10);
    const uint32_t* data = held->data();
    const size_t size = held->size();
    ASSERT_GE(size, 0x400000u);
    std::atomic<bool> bad{false};
    std::thread grower([&] {
      for (uint32_t n = 1; n <= 3; ++n)
      {
        auto grown = getDefaultIndexBuffer(static_cast<uint32_t>(size) * n + 5);
        if ((*grown)[size * n + 5] != size * n + 5)
          bad = true;
      }
    });
    grower.join();
    EXPECT_FALSE(bad);
    // The first snapshot was not moved by the growth.
    EXPECT_EQ(held->data(), data);
    EXPECT_EQ((*held)[size - 1], size - 1);
  });
}

TEST(ShaderParameters, ValuesReportTheirCountsAndSizes)
{
  ShaderParameterTyped<ShaderParameterMatrix3> m3;
  EXPECT_EQ(m3.getNumValues(), 3u);
  EXPECT_EQ(m3.getValueSize(), 12u);
  ShaderParameterTyped<ShaderParameterMatrix> m4;
  EXPECT_EQ(m4.getNumValues(), 1u);
  EXPECT_EQ(m4.getValueSize(), 64u);
  ShaderParameterTyped<ShaderParameterArray3f> a3;
  ShaderParameterArray3f value;
  value.name = "a";
  value.value.assign(5, SbVec3f(1, 2, 3));
  a3.create(value);
  EXPECT_EQ(a3.getNumValues(), 5u);
  EXPECT_EQ(a3.getValueSize(), 12u);
  EXPECT_EQ(a3.getData(), a3.getValue().data());
  ShaderParameterTyped<ShaderParameterArray1f> empty;
  EXPECT_EQ(empty.getNumValues(), 0u);

  // An update keeps the name given at creation.
  ShaderParameterArray3f other;
  other.name = "b";
  a3.update(other);
  EXPECT_EQ(a3.getName(), "a");
  EXPECT_EQ(a3.getNumValues(), 0u);
}

TEST(ShaderParameters, BlockLayoutSpacesValuesSixteenBytesApartAndStaysInsideTheBlock)
{
  ShaderParameterTyped<ShaderParameterArray1f> floats;
  ShaderParameterArray1f f;
  f.name = "f";
  f.value = {1.0f, 2.0f, 3.0f};
  floats.create(f);
  std::vector<unsigned char> block(64, 0xAB);
  EXPECT_EQ(writeUniformValues(block.data(), block.size(), 8, floats), 3u);
  for (int i = 0; i < 3; ++i)
  {
    float v = 0;
    std::memcpy(&v, &block[8 + 16 * i], 4);
    EXPECT_EQ(v, f.value[i]);
  }
  EXPECT_EQ(block[12], 0xAB) << "the gap between array elements is not written";

  ShaderParameterTyped<ShaderParameterMatrix3> m3;
  ShaderParameterMatrix3 m;
  m.value = SbMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
  m3.create(m);
  std::vector<unsigned char> columns(48, 0);
  EXPECT_EQ(writeUniformValues(columns.data(), columns.size(), 0, m3), 3u);
  float third[3];
  std::memcpy(third, &columns[32], 12);
  EXPECT_EQ(std::memcmp(third, static_cast<const float*>(m3.getData()) + 6, 12), 0);

  // Past the end: only what fits is written; a negative offset writes nothing.
  std::vector<unsigned char> small(40, 0);
  EXPECT_EQ(writeUniformValues(small.data(), small.size(), 0, floats), 3u);
  EXPECT_EQ(writeUniformValues(small.data(), small.size(), 16, floats), 2u);
  EXPECT_EQ(writeUniformValues(small.data(), small.size(), 60, floats), 0u);
  EXPECT_EQ(writeUniformValues(small.data(), small.size(), -4, floats), 0u);
}

TEST(PipelineState, KeysDifferInEveryBakedFieldAndCacheSharesLivePipelines)
{
  const GfxStateProperties base;
  PipelineStateKey reference;
  reference.addGfxState(base);
  PipelineStateKey same;
  same.addGfxState(GfxStateProperties());
  EXPECT_EQ(reference.bytes(), same.bytes());

  std::vector<GfxStateProperties> changed(6);
  changed[0].rasterizerState.cullMode = CULL_FRONT;
  changed[1].colorOutputState.target[3].enableBlend = true;
  changed[2].depthStencilTest.depthFunc = SbEnums::COMP_FUNC_EQUAL;
  changed[3].depthStencilTest.backStencilState.depthPassOp = STENCIL_OP_INVERT;
  changed[4].rasterizerState.lineWidth = 3.0f;
  changed[5].colorOutputState.target[0].colorWriteMask[2] = false;
  for (size_t i = 0; i < changed.size(); ++i)
  {
    PipelineStateKey key;
    key.addGfxState(changed[i]);
    EXPECT_NE(key.bytes(), reference.bytes()) << "case " << i;
  }

  // No device: the pipelines are stand-in handles, never destroyed without one.
  PipelineStateCache cache;
  auto program = std::shared_ptr<ShaderProgram>(reinterpret_cast<ShaderProgram*>(new char), [](ShaderProgram* p) {
    delete reinterpret_cast<char*>(p);
  });
  int built = 0;
  const auto build = [&built] { return vk::Pipeline(reinterpret_cast<VkPipeline>(uintptr_t(0x1000 + ++built))); };
  bool created = false;
  auto first = cache.acquire(vk::Device(), program, reference, build, &created);
  EXPECT_TRUE(created);
  auto second = cache.acquire(vk::Device(), program, same, build, &created);
  EXPECT_FALSE(created);
  EXPECT_EQ(first, second);
  PipelineStateKey other;
  other.addGfxState(changed[0]);
  auto third = cache.acquire(vk::Device(), program, other, build, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.builds(), 2u);
  // Once its holders let go, the state builds anew.
  first.reset();
  second.reset();
  EXPECT_EQ(cache.size(), 1u);
  cache.acquire(vk::Device(), program, reference, build, &created);
  EXPECT_TRUE(created);
}

TEST(DrawState, FixedFunctionTranslationAndInvalidation)
{
  auto gfx = std::make_shared<GfxStateProperties>();
  gfx->rasterizerState.lineStipple.pattern = 0xFFFF;
  gfx->rasterizerState.frontFaceWinding = FRONT_FACE_CCW;
  gfx->rasterizerState.depthBias = 2.0f;
  gfx->rasterizerState.offsetMode = 2; // wireframe only
  gfx->rasterizerState.fillMode = FILL_SOLID;
  gfx->rasterizerState.enableMSAA = false;
  gfx->rasterizerState.pointSize = 3.0f;
  gfx->rasterizerState.renderScale = 2.0f;
  Draw draw;
  draw.create(std::make_shared<ShaderStateCoreProperties>(), gfx);
  const Draw::PipelineInfos& infos = draw.getPipelineInfos(2);
  EXPECT_FALSE(infos.lineRasterizer.stippledLineEnable);
  EXPECT_EQ(infos.lineRasterizer.lineStippleFactor, 1u);
  EXPECT_EQ(infos.lineRasterizer.lineRasterizationMode, vk::LineRasterizationModeEXT::eBresenham);
  EXPECT_EQ(infos.rasterizer.frontFace, vk::FrontFace::eClockwise);
  EXPECT_FALSE(infos.rasterizer.depthBiasEnable) << "the bias applies to wireframe only";
  EXPECT_EQ(infos.colorBlending.attachmentCount, 2u);
  EXPECT_EQ(draw.getPointSizeParam().getValue(), 6.0f);
  gfx->rasterizerState.fillMode = FILL_WIREFRAME;
  EXPECT_TRUE(draw.getPipelineInfos(0).rasterizer.depthBiasEnable);
  EXPECT_EQ(draw.getPipelineInfos(0).colorBlending.attachmentCount, 0u);

  // Validity follows the list of draw properties and the render scale.
  draw.setValid();
  draw.removeDrawProperties(DrawPropertiesHandle(5));
  EXPECT_TRUE(draw.isValid()) << "removing a handle the draw does not hold";
  draw.removeAllDrawProperties();
  EXPECT_TRUE(draw.isValid()) << "emptying an empty list";
  draw.addDrawProperties(DrawPropertiesHandle(5));
  draw.addDrawProperties(DrawPropertiesHandle(5));
  EXPECT_FALSE(draw.isValid());
  EXPECT_EQ(draw.getDrawProperties().size(), 2u);
  draw.setValid();
  draw.setRenderScale(2.0f);
  EXPECT_TRUE(draw.isValid());
  draw.setRenderScale(1.0f);
  EXPECT_FALSE(draw.isValid());
  EXPECT_EQ(gfx->rasterizerState.renderScale, 1.0f) << "the shared record follows";

  // Order: strict depth alone leaves it free; blending, an equal depth test or no depth test bind it.
  EXPECT_FALSE(draw.keepsPrimitiveOrder());
  gfx->depthStencilTest.depthFunc = SbEnums::COMP_FUNC_LESS_EQUAL;
  EXPECT_TRUE(draw.keepsPrimitiveOrder());
  gfx->depthStencilTest.depthFunc = SbEnums::COMP_FUNC_LESS;
  gfx->colorOutputState.target[0].enableBlend = true;
  EXPECT_TRUE(draw.keepsPrimitiveOrder());
  gfx->colorOutputState.target[0].enableBlend = false;
  gfx->depthStencilTest.enableDepthTest = false;
  EXPECT_TRUE(draw.keepsPrimitiveOrder());
}

// Compute dispatches and queries of the Vulkan renderer on lavapipe under the validation layer
// (synchronization validation on): storage buffers written by compute programs and read back,
// default uniform blocks filled from shader parameters, one-shot computes, dispatches ordered
// by the memory barrier, occlusion, timestamp and primitives-generated queries around draws
// recorded into the renderer's pass, and queries that were never issued.

#include "VulkanDeviceTest.h"
#include "VulkanTestSupport.h"

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/Compute.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Query.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/ShaderProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::Renderer;
using vulkan::RenderingState;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

constexpr uint32_t s_count = 64; // 4 groups of 16

const char* const fillSource = R"(#version 460
layout(local_size_x = 16) in;
layout(std430, binding = 0) buffer Values { uint values[]; };
void main()
{
  uint i = gl_GlobalInvocationID.x;
  values[i] = i * 3u + 1u;
}
)";

const char* const incrementSource = R"(#version 460
layout(local_size_x = 16) in;
layout(std430, binding = 0) buffer Values { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] += 1u; }
)";

const char* const doubleSource = R"(#version 460
layout(local_size_x = 16) in;
layout(std430, binding = 0) readonly buffer Source { uint source[]; };
layout(std430, binding = 1) writeonly buffer Target { uint target[]; };
void main()
{
  uint i = gl_GlobalInvocationID.x;
  target[i] = source[i] * 2u;
}
)";

// Values scaled and shifted by loose uniforms of the default uniform block.
const char* const scaleSource = R"(#version 460
layout(local_size_x = 16) in;
layout(std430, binding = 0) buffer Values { float values[]; };
uniform float scale;
uniform vec2 shift;
void main()
{
  uint i = gl_GlobalInvocationID.x;
  values[i] = float(i) * scale + shift.y;
}
)";

// A quad over the whole viewport, from the vertex index.
const char* const quadVertexSource = R"(#version 460
void main()
{
  const vec2 corner = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1))[gl_VertexIndex];
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The corners written by a compute program, read as a vertex attribute.
const char* const cornersSource = R"(#version 460
layout(local_size_x = 6) in;
layout(std430, binding = 0) buffer Corners { vec2 corners[]; };
void main()
{
  const vec2 corner = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1))[gl_LocalInvocationIndex];
  corners[gl_LocalInvocationIndex] = corner * 2.0 - 1.0;
}
)";

const char* const cornerVertexSource = R"(#version 460
layout(location = 0) in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }
)";

const char* const quadFragmentSource = R"(#version 460
layout(location = 0) out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }
)";

TextureProperties colorTexture(uint32_t width, uint32_t height)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.texFormat = TEX_FORMAT_RGBA8;
  p.imgFormat = SbEnums::IMG_FORMAT_RGBA;
  p.imgDataType = SbDataType::UNSIGNED_BYTE;
  p.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  return p;
}

class VulkanCompute : public VulkanDeviceTest
{
protected:
  void SetUp() override
  {
    m_renderer = std::make_unique<Renderer>(*s_descriptor, false);
    m_renderer->startup();
  }
  void TearDown() override
  {
    for (vk::Pipeline pipeline : m_pipelines)
      device().destroyPipeline(pipeline);
    m_renderer->shutdown();
    m_renderer.reset();
    VulkanDeviceTest::TearDown();
  }

  template <typename C, typename... Args> void run(Args&&... args)
  {
    C command;
    command.init(std::forward<Args>(args)...);
    m_renderer->execute(command);
  }

  ShaderProgramHandle program(std::vector<std::pair<SbEnums::ShaderType, const char*>> sources)
  {
    ShaderProgramProperties properties;
    for (const auto& source : sources)
    {
      const ShaderObjectHandle object = m_renderer->allocateShaderObjectHandle();
      ShaderObjectProperties objectProperties;
      objectProperties.type = source.first;
      objectProperties.sourceCode = source.second;
      run<CommandCreateShaderObject>(object, objectProperties);
      properties.shaderObjects.push_back(object);
    }
    const ShaderProgramHandle handle = m_renderer->allocateShaderProgramHandle();
    run<CommandCreateShaderProgram>(handle, properties);
    return handle;
  }

  // A host-visible storage buffer of s_count values, with its shader-buffer view named 'name'.
  std::pair<BufferHandle, ShaderBufferHandle> storage(const std::string& name, const std::vector<uint32_t>& values)
  {
    const BufferHandle buffer = m_renderer->allocateBufferHandle();
    BufferProperties properties;
    properties.usageFlag = HOST_VISIBLE | STORAGE_BUFFER | TRANSFER_SRC;
    properties.size = intptr_t(values.size() * sizeof(uint32_t));
    properties.data = const_cast<uint32_t*>(values.data());
    run<CommandCreateBuffer>(buffer, properties);
    const ShaderBufferHandle view = m_renderer->allocateShaderBufferHandle();
    ShaderBufferProperties viewProperties;
    viewProperties.type = SbEnums::SHADER_STORAGE_BUFFER;
    viewProperties.bufferHandle = buffer;
    viewProperties.name = name;
    run<CommandCreateShaderBuffer>(view, viewProperties);
    return {buffer, view};
  }

  ComputeHandle compute(ShaderProgramHandle programHandle, std::vector<ShaderBufferHandle> buffers, bool oneShot,
                        SbVec3i32 groups = SbVec3i32(s_count / 16, 1, 1))
  {
    auto state = std::make_shared<ShaderStateCoreProperties>();
    state->shaderProgram = programHandle;
    state->shaderBuffers = std::move(buffers);
    ComputeProperties properties;
    properties.numGroups = groups;
    properties.oneShot = oneShot;
    const ComputeHandle handle = m_renderer->allocateComputeHandle();
    run<CommandCreateCompute>(handle, properties, state);
    return handle;
  }

  std::vector<uint32_t> values(BufferHandle buffer)
  {
    run<CommandMapBuffer>(buffer, intptr_t(0), intptr_t(s_count * sizeof(uint32_t)), SbEnums::READ);
    const auto* mapped = static_cast<const uint32_t*>(m_renderer->getMappedBuffer(buffer));
    std::vector<uint32_t> result(s_count, 0xDEADBEEF);
    if (mapped)
      std::memcpy(result.data(), mapped, s_count * sizeof(uint32_t));
    run<CommandUnmapBuffer>(buffer);
    return result;
  }

  void endFrame()
  {
    m_renderer->finish();
    m_renderer->finishFlush();
  }

  // A graphics pipeline drawing the quad into an RGBA8 attachment with dynamic viewport and scissor.
  // With 'fromBuffer', the corners come from a vec2 attribute at location 0 of binding 0.
  vk::Pipeline quadPipeline(ShaderProgramHandle handle, bool fromBuffer = false)
  {
    vulkan::ShaderProgram& program = *m_renderer->getResources().get(handle);
    const vk::Format format = vk::Format::eR8G8B8A8Unorm;
    const vk::VertexInputBindingDescription binding(0, 8, vk::VertexInputRate::eVertex);
    const vk::VertexInputAttributeDescription attribute(0, 0, vk::Format::eR32G32Sfloat, 0);
    vk::PipelineVertexInputStateCreateInfo vertexInput;
    if (fromBuffer)
      vertexInput = vk::PipelineVertexInputStateCreateInfo({}, binding, attribute);
    const vk::PipelineInputAssemblyStateCreateInfo assembly({}, vk::PrimitiveTopology::eTriangleList);
    const vk::PipelineViewportStateCreateInfo viewport({}, 1, nullptr, 1, nullptr);
    const vk::PipelineRasterizationStateCreateInfo raster({}, false, false, vk::PolygonMode::eFill,
                                                          vk::CullModeFlagBits::eNone, vk::FrontFace::eCounterClockwise,
                                                          false, 0, 0, 0, 1.0f);
    const vk::PipelineMultisampleStateCreateInfo multisample;
    vk::PipelineColorBlendAttachmentState blendAttachment;
    blendAttachment.colorWriteMask = vk::ColorComponentFlagBits::eR | vk::ColorComponentFlagBits::eG |
                                     vk::ColorComponentFlagBits::eB | vk::ColorComponentFlagBits::eA;
    const vk::PipelineColorBlendStateCreateInfo blend({}, false, vk::LogicOp::eCopy, blendAttachment);
    const vk::DynamicState dynamicStates[] = {vk::DynamicState::eViewport, vk::DynamicState::eScissor};
    const vk::PipelineDynamicStateCreateInfo dynamic({}, dynamicStates);
    const vk::PipelineRenderingCreateInfo rendering(0, format);
    vk::GraphicsPipelineCreateInfo info({}, program.getShaderStages(), &vertexInput, &assembly, nullptr, &viewport,
                                        &raster, &multisample, nullptr, &blend, &dynamic,
                                        program.getPipelineLayout(device()));
    info.pNext = &rendering;
    m_pipelines.push_back(device().createGraphicsPipeline(nullptr, info).value);
    return m_pipelines.back();
  }

  std::unique_ptr<Renderer> m_renderer;
  std::vector<vk::Pipeline> m_pipelines;
};

std::vector<uint32_t> filled(uint32_t add = 0)
{
  std::vector<uint32_t> expected(s_count);
  for (uint32_t i = 0; i < s_count; ++i)
    expected[i] = i * 3 + 1 + add;
  return expected;
}

} // namespace

TEST_F(VulkanCompute, ProgramWritesAStorageBufferReadBackExactly)
{
  const ShaderProgramHandle fill = program({{SbEnums::SHADER_TYPE_COMPUTE, fillSource}});
  ASSERT_GE(m_renderer->getResources().get(fill)->getResourceBinding("Values"), 0);
  const auto buffer = storage("Values", std::vector<uint32_t>(s_count, 0));
  const ComputeHandle handle = compute(fill, {buffer.second}, false);

  m_renderer->begin();
  run<CommandCompute>(handle);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  endFrame();
  EXPECT_EQ(values(buffer.first), filled());
  EXPECT_TRUE(m_renderer->getResources().get(handle)->isValid());
  EXPECT_TRUE(m_renderer->getResources().get(handle)->getPipeline());
}

TEST_F(VulkanCompute, ShaderParametersFillTheDefaultUniformBlock)
{
  const ShaderProgramHandle scaled = program({{SbEnums::SHADER_TYPE_COMPUTE, scaleSource}});
  ASSERT_GE(m_renderer->getResources().get(scaled)->getDefaultUniformBlockBinding(), 0);
  const auto buffer = storage("Values", std::vector<uint32_t>(s_count, 0));

  ShaderParameter1f scale;
  scale.name = "scale";
  scale.value = 2.5f;
  ShaderParameter2f shift;
  shift.name = "shift";
  shift.value = SbVec2f(-7.0f, 0.25f);
  const ShaderParameterHandle scaleHandle = m_renderer->allocateShaderParameterHandle();
  const ShaderParameterHandle shiftHandle = m_renderer->allocateShaderParameterHandle();
  run<CommandCreateShaderParameter<ShaderParameter1f>>(scaleHandle, scale);
  run<CommandCreateShaderParameter<ShaderParameter2f>>(shiftHandle, shift);

  auto state = std::make_shared<ShaderStateCoreProperties>();
  state->shaderProgram = scaled;
  state->shaderBuffers = {buffer.second};
  state->shaderParameters = {scaleHandle, shiftHandle};
  ComputeProperties properties;
  properties.numGroups = SbVec3i32(s_count / 16, 1, 1);
  const ComputeHandle handle = m_renderer->allocateComputeHandle();
  run<CommandCreateCompute>(handle, properties, state);

  const auto dispatchAndRead = [&] {
    m_renderer->begin();
    run<CommandCompute>(handle);
    endFrame();
    const std::vector<uint32_t> bits = values(buffer.first);
    std::vector<float> result(s_count);
    std::memcpy(result.data(), bits.data(), s_count * sizeof(float));
    return result;
  };
  const auto expected = [](float factor, float offset) {
    std::vector<float> result(s_count);
    for (uint32_t i = 0; i < s_count; ++i)
      result[i] = float(i) * factor + offset;
    return result;
  };

  EXPECT_EQ(dispatchAndRead(), expected(2.5f, 0.25f));
  // Updated values reach the next dispatch of the same compute.
  scale.value = -3.0f;
  run<CommandUpdateShaderParameter<ShaderParameter1f>>(scaleHandle, scale);
  EXPECT_EQ(dispatchAndRead(), expected(-3.0f, 0.25f));
}

TEST_F(VulkanCompute, OneShotDispatchesOnceUntilUpdated)
{
  const ShaderProgramHandle increment = program({{SbEnums::SHADER_TYPE_COMPUTE, incrementSource}});
  const auto buffer = storage("Values", filled());
  const ComputeHandle handle = compute(increment, {buffer.second}, true);
  const auto frame = [&] {
    m_renderer->begin();
    run<CommandCompute>(handle);
    run<CommandCompute>(handle); // idle already: records nothing
    endFrame();
  };

  frame();
  EXPECT_EQ(values(buffer.first), filled(1));
  frame();
  EXPECT_EQ(values(buffer.first), filled(1)) << "a one-shot compute stays idle";

  // An update re-arms it and invalidates the pipeline, which the next dispatch replaces.
  const vk::Pipeline before = m_renderer->getResources().get(handle)->getPipeline();
  auto state = std::make_shared<ShaderStateCoreProperties>();
  state->shaderProgram = increment;
  state->shaderBuffers = {buffer.second};
  ComputeProperties properties;
  properties.numGroups = SbVec3i32(s_count / 16, 1, 1);
  properties.oneShot = true;
  run<CommandUpdateCompute>(handle, properties, state);
  EXPECT_FALSE(m_renderer->getResources().get(handle)->isValid());
  frame();
  EXPECT_EQ(values(buffer.first), filled(2));
  EXPECT_NE(m_renderer->getResources().get(handle)->getPipeline(), before);
}

TEST_F(VulkanCompute, GroupCountsBoundTheWorkAndZeroGroupsRunNothing)
{
  const ShaderProgramHandle fill = program({{SbEnums::SHADER_TYPE_COMPUTE, fillSource}});
  const auto buffer = storage("Values", std::vector<uint32_t>(s_count, 0));
  const ComputeHandle half = compute(fill, {buffer.second}, false, SbVec3i32(2, 1, 1));
  const ComputeHandle none = compute(fill, {buffer.second}, false, SbVec3i32(4, 0, 1));

  m_renderer->begin();
  run<CommandCompute>(none);
  endFrame();
  EXPECT_EQ(values(buffer.first), std::vector<uint32_t>(s_count, 0));

  m_renderer->begin();
  run<CommandCompute>(half);
  endFrame();
  std::vector<uint32_t> expected = filled();
  std::fill(expected.begin() + 32, expected.end(), 0u);
  EXPECT_EQ(values(buffer.first), expected);
}

TEST_F(VulkanCompute, DispatchesInAFrameAreOrderedByTheMemoryBarrier)
{
  const ShaderProgramHandle fill = program({{SbEnums::SHADER_TYPE_COMPUTE, fillSource}});
  const ShaderProgramHandle twice = program({{SbEnums::SHADER_TYPE_COMPUTE, doubleSource}});
  const auto source = storage("Values", std::vector<uint32_t>(s_count, 0));
  const auto target = storage("Target", std::vector<uint32_t>(s_count, 0));
  // The doubling program names the same buffer "Source".
  const ShaderBufferHandle sourceView = m_renderer->allocateShaderBufferHandle();
  ShaderBufferProperties viewProperties;
  viewProperties.bufferHandle = source.first;
  viewProperties.name = "Source";
  run<CommandCreateShaderBuffer>(sourceView, viewProperties);
  const ComputeHandle first = compute(fill, {source.second}, false);
  const ComputeHandle second = compute(twice, {sourceView, target.second}, false);

  const auto frame = [&](bool withBarrier) {
    m_renderer->begin();
    run<CommandCompute>(first);
    if (withBarrier)
      run<CommandMemoryBarrier>(MemoryBarrierBitField(0x4000)); // shader storage
    run<CommandCompute>(second);
    endFrame();
  };

  frame(false);
  EXPECT_FALSE(m_capture.validationMessages().empty()) << "without the barrier the read races the write";
  m_capture.clear();

  frame(true);
  EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
  std::vector<uint32_t> expected = filled();
  for (uint32_t& value : expected)
    value *= 2;
  EXPECT_EQ(values(target.first), expected);
}

TEST_F(VulkanCompute, DestroyedComputeGoesWithItsHandleAndAProgramWithoutStagesRecordsNothing)
{
  const ShaderProgramHandle fill = program({{SbEnums::SHADER_TYPE_COMPUTE, fillSource}});
  const auto buffer = storage("Values", std::vector<uint32_t>(s_count, 0));
  ComputeHandle handle = compute(fill, {buffer.second}, false);
  m_renderer->begin();
  run<CommandCompute>(handle);
  CommandDestroyCompute destroy;
  destroy.init(handle);
  m_renderer->execute(destroy); // a post-command of the same frame
  EXPECT_EQ(destroy.handle.index, invalidHandle);
  endFrame();
  EXPECT_EQ(values(buffer.first), filled()) << "the dispatch recorded before the destroy still ran";

  // A program with no stages (a failed link) leaves the pass as it is.
  const ShaderProgramHandle empty = m_renderer->allocateShaderProgramHandle();
  run<CommandCreateShaderProgram>(empty, ShaderProgramProperties());
  const ComputeHandle idle = compute(empty, {}, false);
  m_renderer->begin();
  run<CommandCompute>(idle);
  EXPECT_FALSE(m_renderer->getResources().get(idle)->getPipeline());
  endFrame();
}

// Queries.

class VulkanQueries : public VulkanCompute
{
protected:
  void SetUp() override
  {
    VulkanCompute::SetUp();
    m_color = m_renderer->allocateTextureHandle();
    run<CommandCreateTexture>(m_color, colorTexture(32, 32));
    m_target = m_renderer->allocateRenderTargetHandle();
    RenderTargetProperties properties;
    RenderTextureProperty entry;
    entry.handle = m_color;
    entry.attachment = static_cast<uint8_t>(COLOR_ATTACHMENT0);
    properties.renderTargets = {entry};
    run<CommandCreateRenderTarget>(m_target, properties);
    m_quad = quadPipeline(program({{SbEnums::SHADER_TYPE_VERTEX, quadVertexSource},
                                   {SbEnums::SHADER_TYPE_FRAGMENT, quadFragmentSource}}));
  }

  QueryHandle query(SbEnums::QueryType type)
  {
    const QueryHandle handle = m_renderer->allocateQueryHandle();
    QueryProperties properties;
    properties.type = type;
    run<CommandCreateQuery>(handle, properties);
    return handle;
  }

  // Clears the target, which opens the renderer's pass.
  void clearTarget()
  {
    ClearTargetProperties clear;
    clear.clearFlags = COLOR_BUFFER;
    clear.clearColors[0] = Vec4f(0, 0, 0, 1);
    clear.region = Vec4i32(0, 0, 32, 32);
    run<CommandClearRT>(m_target, clear);
  }

  // Draws the quad over a width x height viewport in the renderer's pass (resumed when the
  // query commands interrupted it).
  void drawQuad(uint32_t width, uint32_t height)
  {
    m_renderer->resumeRendering();
    ASSERT_EQ(m_renderer->getRenderingState(), RenderingState::RENDERING);
    const vk::CommandBuffer commands = m_renderer->getFrameManager().getCommandBuffer();
    commands.bindPipeline(vk::PipelineBindPoint::eGraphics, m_quad);
    commands.setViewport(0, vk::Viewport(0, 0, float(width), float(height), 0, 1));
    commands.setScissor(0, vk::Rect2D({0, 0}, {width, height}));
    commands.draw(6, 1, 0, 0);
  }

  QueryResult measure(QueryHandle handle, uint32_t width, uint32_t height)
  {
    m_renderer->begin();
    clearTarget();
    run<CommandBeginQuery>(handle);
    EXPECT_NE(m_renderer->getRenderingState(), RenderingState::RENDERING) << "begin suspends the pass";
    drawQuad(width, height);
    run<CommandEndQuery>(handle);
    run<CommandGetQueryResult>(handle);
    endFrame();
    return m_renderer->getQueryResult(handle);
  }

  TextureHandle m_color;
  RenderTargetHandle m_target;
  vk::Pipeline m_quad;
};

TEST_F(VulkanQueries, SamplesPassedOverATwentyByTenRectangleIsTwoHundred)
{
  runWithTimeout([&] {
    const QueryHandle samples = query(SbEnums::QUERY_SAMPLES_PASSED);
    EXPECT_EQ(measure(samples, 20, 10).samplesPassed, 200u);
    // Each begin resets the pool: a second measure reports its own bracket only.
    EXPECT_EQ(measure(samples, 4, 5).samplesPassed, 20u);

    const QueryHandle any = query(SbEnums::QUERY_ANY_SAMPLES_PASSED);
    const QueryResult passed = measure(any, 1, 5);
    EXPECT_TRUE(passed.anySamplesPassed);
    uint8_t bytes[sizeof(QueryResult)];
    std::memcpy(bytes, &passed, sizeof(bytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 1, bytes + 8), std::vector<uint8_t>(7, 0)) << "the other bytes stay zero";

    CommandDestroyQuery destroy;
    destroy.init(samples);
    m_renderer->execute(destroy);
    EXPECT_EQ(destroy.handle.index, invalidHandle);
    EXPECT_EQ(m_renderer->getQueryResult(samples).timeStamp, 0u) << "the posted result goes with the query";
  });
}

TEST_F(VulkanQueries, TimestampsAndPrimitivesGeneratedWhereTheDeviceOffersThem)
{
  runWithTimeout([&] {
    const QueryHandle elapsed = query(SbEnums::QUERY_TIME_ELAPSED);
    const QueryHandle stamp = query(SbEnums::QUERY_TIMESTAMP);
    m_renderer->begin();
    clearTarget();
    run<CommandBeginQuery>(elapsed);
    drawQuad(32, 32);
    run<CommandEndQuery>(elapsed);
    run<CommandEndQuery>(stamp);
    run<CommandGetQueryResult>(elapsed);
    run<CommandGetQueryResult>(stamp);
    endFrame();
    // lavapipe's timestamps are nanoseconds of a monotonic clock: the elapsed time is far below
    // a second, the stamp well above zero.
    EXPECT_LT(m_renderer->getQueryResult(elapsed).timeElapsed, 1000000000ull);
    EXPECT_GT(m_renderer->getQueryResult(stamp).timeStamp, 0ull);

    if (!m_renderer->hasExtension(VK_EXT_PRIMITIVES_GENERATED_QUERY_EXTENSION_NAME))
      GTEST_SKIP() << "no primitives-generated queries on this device";
    const QueryHandle primitives = query(SbEnums::QUERY_PRIMITIVES_GENERATED);
    EXPECT_EQ(measure(primitives, 8, 8).primitivesGenerated, 2u) << "one quad, two triangles";
  });
}

TEST_F(VulkanQueries, AQueryNeverIssuedIsNotAvailableInsteadOfWaiting)
{
  runWithTimeout([&] {
    const QueryHandle handle = query(SbEnums::QUERY_SAMPLES_PASSED);
    m_renderer->begin();
    run<CommandGetQueryResult>(handle);
    endFrame();
    EXPECT_EQ(m_renderer->getQueryResult(handle).timeStamp, 0u);
    size_t warnings = 0;
    for (const LevelCapture::Line& line : m_capture.lines())
      warnings += line.level == spdlog::level::warn && line.text.find("has no result") != std::string::npos;
    EXPECT_EQ(warnings, 1u);

    // Measured once, then asked again without a new bracket: the posted value stays.
    EXPECT_EQ(measure(handle, 20, 10).samplesPassed, 200u);
    m_renderer->begin();
    run<CommandGetQueryResult>(handle);
    endFrame();
    EXPECT_EQ(m_renderer->getQueryResult(handle).samplesPassed, 200u);

    // A bracket nobody asked for is replaced by the next one.
    m_renderer->begin();
    clearTarget();
    run<CommandBeginQuery>(handle);
    drawQuad(2, 2);
    run<CommandEndQuery>(handle);
    endFrame();
    m_renderer->begin();
    run<CommandBeginQuery>(handle);
    run<CommandEndQuery>(handle);
    run<CommandGetQueryResult>(handle);
    endFrame();
    EXPECT_EQ(m_renderer->getQueryResult(handle).samplesPassed, 0u) << "the last bracket held no draw";
  });
}

TEST_F(VulkanQueries, RecreatingWithTheSameKindKeepsThePoolAndAnotherKindReplacesIt)
{
  vulkan::Query query;
  vulkan::FrameManager& frames = m_renderer->getFrameManager();
  QueryProperties properties;
  properties.type = SbEnums::QUERY_SAMPLES_PASSED;
  query.create(device(), frames, properties);
  const vk::QueryPool first = query.getPool();
  EXPECT_EQ(query.getControlFlags(), vk::QueryControlFlags(vk::QueryControlFlagBits::ePrecise));
  query.create(device(), frames, properties);
  EXPECT_EQ(query.getPool(), first);
  properties.type = SbEnums::QUERY_ANY_SAMPLES_PASSED_CONSERVATIVE;
  query.create(device(), frames, properties);
  EXPECT_EQ(query.getPool(), first) << "the same pool description";
  EXPECT_EQ(query.getControlFlags(), vk::QueryControlFlags()) << "but the flags of the new kind";
  properties.type = SbEnums::QUERY_TIME_ELAPSED;
  query.create(device(), frames, properties);
  EXPECT_NE(query.getPool(), first);
  EXPECT_EQ(query.getPoolCreateInfo().queryType, vk::QueryType::eTimestamp);
  EXPECT_EQ(query.getPoolCreateInfo().queryCount, 2u);
  EXPECT_FALSE(query.getResult(device())) << "never issued";
  query.destroy(device(), frames);
  EXPECT_FALSE(query.getPool());
}

TEST_F(VulkanQueries, ADrawReadsWhatAComputeWroteInTheSameFrameAfterTheMemoryBarrier)
{
  runWithTimeout([&] {
    const vk::Pipeline fromBuffer = quadPipeline(program({{SbEnums::SHADER_TYPE_VERTEX, cornerVertexSource},
                                                         {SbEnums::SHADER_TYPE_FRAGMENT, quadFragmentSource}}),
                                                 true);
    const BufferHandle corners = m_renderer->allocateBufferHandle();
    BufferProperties properties;
    properties.usageFlag = DEVICE_MEMORY | STORAGE_BUFFER | VERTEX_BUFFER;
    properties.size = 6 * 8;
    run<CommandCreateBuffer>(corners, properties);
    const ShaderBufferHandle view = m_renderer->allocateShaderBufferHandle();
    ShaderBufferProperties viewProperties;
    viewProperties.bufferHandle = corners;
    viewProperties.name = "Corners";
    run<CommandCreateShaderBuffer>(view, viewProperties);
    const ComputeHandle write =
      compute(program({{SbEnums::SHADER_TYPE_COMPUTE, cornersSource}}), {view}, false, SbVec3i32(1, 1, 1));
    const QueryHandle samples = query(SbEnums::QUERY_SAMPLES_PASSED);

    const auto frame = [&](bool withBarrier) {
      m_renderer->begin();
      run<CommandCompute>(write);
      if (withBarrier)
        run<CommandMemoryBarrier>(MemoryBarrierBitField(0x1)); // vertex attributes
      clearTarget();
      run<CommandBeginQuery>(samples);
      m_renderer->resumeRendering();
      const vk::CommandBuffer commands = m_renderer->getFrameManager().getCommandBuffer();
      commands.bindPipeline(vk::PipelineBindPoint::eGraphics, fromBuffer);
      commands.bindVertexBuffers(0, m_renderer->getResources().get(corners)->getVulkanBuffer(), vk::DeviceSize(0));
      commands.setViewport(0, vk::Viewport(0, 0, 20, 10, 0, 1));
      commands.setScissor(0, vk::Rect2D({0, 0}, {20, 10}));
      commands.draw(6, 1, 0, 0);
      run<CommandEndQuery>(samples);
      run<CommandGetQueryResult>(samples);
      endFrame();
    };

    frame(false);
    EXPECT_FALSE(m_capture.validationMessages().empty()) << "without the barrier the draw races the dispatch";
    m_capture.clear();
    frame(true);
    EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
    EXPECT_EQ(m_renderer->getQueryResult(samples).samplesPassed, 200u) << "the draw covered what the compute wrote";
  });
}

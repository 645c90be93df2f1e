// The OpenGL renderers driven through the engine's context, with the caller's own context
// current as the toolkit has it: resources made on the render thread and read back on the
// caller's thread.
#include "GLTestSupport.h"

#include "context/GL/ContextGL.h"
#include "renderer/GL/RendererGL46.h"

#include <DazeriDodeda/DazeriDodeda.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoGraphicalTestSingleton.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <memory>
#include <numeric>

using namespace dazeridodeda;
using dazeridodeda::test::CurrentContext;
using dazeridodeda::test::LogCapture;
using dazeridodeda::test::ScopedPreferences;

namespace
{
struct Mode
{
  const char* renderer;
  const char* multithread;
  bool expectGL46;
};

std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
  return std::string(info.param.renderer) + (std::string(info.param.multithread) == "true" ? "Threaded" : "Inline");
}

std::vector<unsigned char> ramp(size_t size, unsigned char base = 0)
{
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(base + i * 3);
  return bytes;
}

class EngineContext : public ::testing::TestWithParam<Mode>
{
protected:
  void SetUp() override
  {
    dazeridodeda::init();
    ASSERT_TRUE(m_caller.isCurrent());
    m_preferences = std::make_unique<ScopedPreferences>(
        std::initializer_list<std::pair<const char*, const char*>>{{"QLN_DAZERIDODEDA_RENDERER", GetParam().renderer},
                                                                     {"QLN_DAZERIDODEDA_MULTITHREAD",
                                                                      GetParam().multithread}});
    m_context.reset(ContextInterface::createInstance());
    m_context->initialize();
    ASSERT_TRUE(m_context->isValid());
    m_renderer = dynamic_cast<RendererGL41*>(dynamic_cast<ContextBase&>(*m_context).getRenderer());
    ASSERT_NE(m_renderer, nullptr);
  }
  void TearDown() override
  {
    m_context.reset();
    m_preferences.reset();
  }

  // Runs a cache of recorded work as one waited frame.
  void runFrame(const std::shared_ptr<RenderCache>& cache)
  {
    m_context->append(cache);
    m_context->submit(true);
  }

  TextureHandle createTexture(TextureProperties properties) { return m_context->createTexture(properties); }

  std::vector<unsigned char> readBack(TextureHandle handle, size_t size)
  {
    auto cache = std::make_shared<RenderCache>();
    cache->readbackTexture(handle);
    runFrame(cache);
    std::vector<unsigned char> bytes(size);
    m_context->getTextureData(handle, bytes.data(), size);
    return bytes;
  }

  CurrentContext m_caller;
  std::unique_ptr<ScopedPreferences> m_preferences;
  std::unique_ptr<ContextInterface> m_context;
  RendererGL41* m_renderer = nullptr;
};

const char* const vertexSource = R"(#version 410
in vec3 position;
uniform mat4 transform;
void main() { gl_Position = transform * vec4(position, 1.0); })";

const char* const fragmentSource = R"(#version 410
uniform vec4 tint;
uniform float weights[2];
out vec4 color;
void main() { color = tint * (weights[0] + weights[1]); })";
} // namespace

TEST_P(EngineContext, ChoosesTheRendererOfThePreference)
{
  EXPECT_EQ(dynamic_cast<RendererGL46*>(m_renderer) != nullptr, GetParam().expectGL46);
  EXPECT_EQ(dynamic_cast<ContextBase&>(*m_context).isMultithreaded(), std::string(GetParam().multithread) == "true");
  EXPECT_EQ(utils::GL::getCurrentContext(), m_caller.context()) << "the caller keeps its context";
}

TEST_P(EngineContext, BufferRoundTripThroughMapWriteCopyAndRead)
{
  constexpr intptr_t size = 256;
  BufferProperties properties;
  properties.size = size;
  properties.usageFlag = DYNAMIC_USAGE;
  const BufferHandle source = m_context->createBuffer(properties);
  const BufferHandle destination = m_context->createBuffer(properties);

  const std::vector<unsigned char> bytes = ramp(size, 5);
  void* written = m_context->mapBuffer(source, 0, size, SbEnums::WRITE);
  ASSERT_NE(written, nullptr);
  std::memcpy(written, bytes.data(), size);
  m_context->unmapBuffer(source);
  m_context->copyBuffer(source, destination, 0, 0, size);

  const void* read = m_context->mapBuffer(destination, 0, size, SbEnums::READ);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::memcmp(read, bytes.data(), size), 0);
  m_context->unmapBuffer(destination);
  EXPECT_EQ(m_renderer->getMappedBuffer(destination), nullptr);

  // Created with data: the block is copied when recorded and uploaded on the render thread.
  BufferProperties withData;
  withData.size = 16;
  std::vector<unsigned char> initial = ramp(16, 100);
  withData.data = initial.data();
  const BufferHandle filled = m_context->createBuffer(withData);
  initial.assign(16, 0);
  const void* readFilled = m_context->mapBuffer(filled, 0, 16, SbEnums::READ);
  ASSERT_NE(readFilled, nullptr);
  EXPECT_EQ(std::memcmp(readFilled, ramp(16, 100).data(), 16), 0);
  m_context->unmapBuffer(filled);
}

TEST_P(EngineContext, TextureDiagnosticsSurviveTheRecordedCopy)
{
  LogCapture capture;
  std::vector<std::vector<unsigned char>> blocks;
  TextureProperties cube;
  cube.texType = TEXTURE_CUBE_MAP;
  cube.width = cube.height = 4;
  for (int i = 0; i < 13; ++i)
    blocks.push_back(ramp(i < 6 ? 64 : 16));
  for (auto& block : blocks)
    cube.imgData.push_back(block.data());
  EXPECT_TRUE(createTexture(cube).isValid());

  TextureProperties compressed;
  compressed.compressedImage = true;
  compressed.imgData = {blocks[0].data()};
  EXPECT_TRUE(createTexture(compressed).isValid());

  // Values the OpenGL tables do not hold are refused when recorded.
  TextureProperties noFormat;
  noFormat.texFormat = TEX_FORMAT_NONE;
  EXPECT_FALSE(createTexture(noFormat).isValid());
  TextureProperties unknownType;
  unknownType.imgDataType = SbDataType::UNKNOWN;
  EXPECT_FALSE(createTexture(unknownType).isValid());
  m_context->submit(true);

  EXPECT_EQ(capture.count("[TextureGL] Texture cubemap needs 6 faces for each mipmap levels."), 1u) << capture.text();
  EXPECT_EQ(capture.count("[TextureGL] Compressed texture must specify a size."), 1u) << capture.text();
  EXPECT_EQ(capture.count("[RendererBase] Texture refused: unknown texture format."), 1u);
  EXPECT_EQ(capture.count("[RendererBase] Texture refused: unknown data type."), 1u);
}

TEST_P(EngineContext, TexturesReadBackByteExactCubeFacesInOrder)
{
  std::vector<unsigned char> texels2D = ramp(4 * 4 * 4);
  TextureProperties plane;
  plane.width = plane.height = 4;
  plane.imgData = {texels2D.data()};
  const TextureHandle plane2D = createTexture(plane);
  EXPECT_EQ(readBack(plane2D, texels2D.size()), texels2D);

  std::vector<unsigned char> texels3D = ramp(2 * 2 * 4 * 4, 1);
  TextureProperties volume;
  volume.texType = TEXTURE_3D;
  volume.width = volume.height = 2;
  volume.depth = 4;
  volume.imgData = {texels3D.data()};
  EXPECT_EQ(readBack(createTexture(volume), texels3D.size()), texels3D);

  std::vector<std::vector<unsigned char>> faces;
  TextureProperties cube;
  cube.texType = TEXTURE_CUBE_MAP;
  cube.width = cube.height = 2;
  for (int f = 0; f < 6; ++f)
  {
    faces.push_back(ramp(16, static_cast<unsigned char>(40 * f)));
    cube.imgData.push_back(faces.back().data());
  }
  std::vector<unsigned char> expected;
  for (const auto& face : faces)
    expected.insert(expected.end(), face.begin(), face.end());
  EXPECT_EQ(readBack(createTexture(cube), expected.size()), expected);

  // Asking for more than the read-back holds copies only what it holds.
  std::vector<unsigned char> larger(texels2D.size() + 32, 0xAB);
  m_context->getTextureData(plane2D, larger.data(), larger.size());
  EXPECT_TRUE(std::equal(texels2D.begin(), texels2D.end(), larger.begin()));
  EXPECT_EQ(larger.back(), 0xAB);
}

TEST_P(EngineContext, CompilerTextIsThereWhenCreateReturnsAndValidProgramsLink)
{
  ShaderObjectProperties broken;
  broken.type = SbEnums::SHADER_TYPE_FRAGMENT;
  broken.sourceCode = "#version 410\nvoid main() { undeclared = 1.0; }";
  ShaderObjectHandle brokenHandle = m_context->createShaderObject(broken);
  const std::string text = m_context->getShaderObjectError(brokenHandle);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\0'), std::string::npos);

  ShaderObjectProperties vertex;
  vertex.sourceCode = vertexSource;
  ShaderObjectHandle vertexHandle = m_context->createShaderObject(vertex);
  ShaderObjectProperties fragment;
  fragment.type = SbEnums::SHADER_TYPE_FRAGMENT;
  fragment.sourceCode = fragmentSource;
  ShaderObjectHandle fragmentHandle = m_context->createShaderObject(fragment);
  EXPECT_TRUE(m_context->getShaderObjectError(vertexHandle).empty());

  ShaderProgramProperties linked;
  linked.shaderObjects = {vertexHandle, fragmentHandle};
  ShaderProgramHandle program = m_context->createShaderProgram(linked);
  EXPECT_TRUE(m_context->getShaderProgramError(program).empty());
  ShaderProgramHandle empty = m_context->createShaderProgram(ShaderProgramProperties());
  EXPECT_EQ(m_context->getShaderProgramError(empty), "No shader objects provided.");

  ShaderParameter4f tint;
  tint.name = "tint";
  tint.value = SbVec4f(0.5f, 0.25f, 1.0f, 1.0f);
  const ShaderParameterHandle tintHandle = m_context->createShaderParameter(tint);
  ShaderParameterArray1f weights;
  weights.name = "weights";
  weights.value = {1.0f, 2.0f};
  const ShaderParameterHandle weightsHandle = m_context->createShaderParameter(weights);
  auto cache = std::make_shared<RenderCache>();
  weights.value = {3.0f};
  cache->updateShaderParameter(weightsHandle, weights);
  runFrame(cache);

  std::shared_ptr<ShaderProgramGL> programGL = m_renderer->getShaderProgram(program);
  ASSERT_NE(programGL, nullptr);
  EXPECT_GE(programGL->getUniformLocation("tint"), 0);
  EXPECT_EQ(programGL->getUniformLocation("weights[1]"), programGL->getUniformLocation("weights") + 1);
  EXPECT_GE(programGL->getAttribLocation("position"), 0);
  auto* tintGL = dynamic_cast<ShaderParameterGL4f*>(m_renderer->getShaderParameter(tintHandle).get());
  ASSERT_NE(tintGL, nullptr);
  EXPECT_EQ(tintGL->getName(), "tint");
  EXPECT_FLOAT_EQ(tintGL->getValue()[1], 0.25f);
  auto* weightsGL = dynamic_cast<ShaderParameterArrayGL1f*>(m_renderer->getShaderParameter(weightsHandle).get());
  ASSERT_NE(weightsGL, nullptr);
  EXPECT_EQ(weightsGL->getValue(), std::vector<float>{3.0f});

  // A link failure keeps the linker's text, without terminator.
  ShaderObjectProperties unmatched;
  unmatched.type = SbEnums::SHADER_TYPE_FRAGMENT;
  unmatched.sourceCode = "#version 410\nvec4 neverDefined();\nout vec4 color;\nvoid main() { color = neverDefined(); }";
  ShaderProgramProperties failing;
  failing.shaderObjects = {vertexHandle, m_context->createShaderObject(unmatched)};
  ShaderProgramHandle failed = m_context->createShaderProgram(failing);
  const std::string linkText = m_context->getShaderProgramError(failed);
  ASSERT_FALSE(linkText.empty());
  EXPECT_EQ(linkText.find('\0'), std::string::npos);

  m_context->destroyShaderObject(brokenHandle);
  m_context->submit(true);
  ShaderObjectHandle destroyed(brokenHandle);
  EXPECT_TRUE(m_context->getShaderObjectError(destroyed).empty()) << "destroy clears the stored text";
}

TEST_P(EngineContext, CommandsWithInvalidHandlesAreLoggedAndSkipped)
{
  LogCapture capture;
  const BufferHandle invalidBuffer;
  TextureHandle invalidTexture;
  SamplerHandle invalidSampler;
  ViewportHandle invalidViewport;
  ShaderParameter1f value;
  m_context->resizeBuffer(invalidBuffer, 16);
  EXPECT_EQ(m_context->mapBuffer(invalidBuffer, 0, 16, SbEnums::READ), nullptr);
  m_context->unmapBuffer(invalidBuffer);
  m_context->copyBuffer(invalidBuffer, invalidBuffer, 0, 0, 4);
  m_context->updateTexture(invalidTexture, TextureProperties());
  m_context->resizeTexture(invalidTexture, 2, 2, 1);
  m_context->updateSampler(invalidSampler, SamplerProperties());
  m_context->updateShaderParameter(ShaderParameterHandle(), value);
  m_context->destroySampler(invalidSampler);
  m_context->destroyViewport(invalidViewport);
  std::vector<unsigned char> sink(16, 0x5A);
  m_context->getTextureData(invalidTexture, sink.data(), sink.size());
  auto cache = std::make_shared<RenderCache>();
  cache->readbackTexture(invalidTexture);
  cache->generateMipmap(invalidTexture);
  runFrame(cache);

  for (const char* message :
       {"[RendererGL] Trying to resize an invalid buffer.", "[RendererGL] Trying to map an invalid buffer.",
        "[RendererGL] Trying to unmap an invalid buffer.", "[RendererGL] Trying to copy data between invalid buffers.",
        "[RendererGL] Trying to update an invalid texture.", "[RendererGL] Trying to resize an invalid texture.",
        "[RendererGL] Trying to update an invalid sampler.", "[RendererGL] Trying to update an invalid param.",
        "[RendererGL] Trying to destroy an invalid sampler.", "[RendererGL] Trying to destroy an invalid viewport.",
        "[RendererGL] Trying to readback an invalid texture.", "[RendererGL] Trying to read back an invalid texture."})
    EXPECT_EQ(capture.count(message), 1u) << message;
  EXPECT_EQ(sink.front(), 0x5A);

  // A destroy that ran reports the invalid handle when run again.
  TextureHandle texture = createTexture(TextureProperties());
  m_context->destroyTexture(texture);
  m_context->submit(true);
  EXPECT_EQ(capture.count("[RendererGL] Trying to destroy an invalid texture."), 0u);
  m_context->destroyTexture(texture);
  m_context->submit(true);
  EXPECT_EQ(capture.count("[RendererGL] Trying to destroy an invalid texture."), 1u);
}

TEST_P(EngineContext, DrawsViewportsAndQueriesKeepTheirState)
{
  const DrawHandle draw = m_context->createDraw(std::make_shared<GfxStateProperties>(),
                                                std::make_shared<ShaderStateCoreProperties>());
  const DrawPropertiesHandle first = m_context->createDrawProperties(DrawProperties());
  const DrawPropertiesHandle second = m_context->createDrawProperties(DrawProperties());
  m_context->addDrawProperties(draw, first);
  m_context->addDrawProperties(draw, second);
  m_context->removeDrawProperties(draw, first);

  ViewportProperties region;
  region.region = SbVec4i32(1, 2, 30, 40);
  const ViewportHandle viewport = m_context->createViewport(region);
  const ViewportHandle other = m_context->createViewport(region);
  m_context->submit(true);
  ASSERT_NE(m_renderer->getDraw(draw), nullptr);
  EXPECT_EQ(m_renderer->getDraw(draw)->getDrawPropertiesList(), std::vector<DrawPropertiesHandle>{second});

  m_renderer->setCurrentViewport(viewport);
  m_context->updateViewport(other, region);
  m_context->submit(true);
  EXPECT_EQ(m_renderer->getCurrentViewport(), viewport) << "another viewport changed: no new apply";
  m_context->updateViewport(viewport, region);
  m_context->submit(true);
  EXPECT_FALSE(m_renderer->getCurrentViewport().isValid()) << "the next draw applies the viewport again";

  QueryProperties kind;
  kind.type = SbEnums::QUERY_SAMPLES_PASSED;
  const QueryHandle query = m_context->createQuery(kind);
  auto cache = std::make_shared<RenderCache>();
  cache->beginQuery(query);
  cache->endQuery(query);
  cache->askQueryResult(query);
  runFrame(cache);
  EXPECT_EQ(m_context->getQueryResult(query).samplesPassed, 0u); // nothing drawn
  m_context->destroyQuery(query);
  m_context->submit(true);
  EXPECT_EQ(m_context->getQueryResult(query).timeStamp, 0u);
}

TEST_P(EngineContext, FramesAreNumberedFromZero)
{
  EXPECT_EQ(m_renderer->getFrameNumber(), 0u);
  EXPECT_TRUE(m_renderer->usesFence());
  m_context->submit(true);
  m_context->presentFrameSync();
  m_context->submit(true);
  EXPECT_EQ(m_renderer->getFrameNumber(), 2u);
  EXPECT_NE(m_renderer->getGlobalVAO(), 0u);
  EXPECT_EQ(m_renderer->allocateRayTracingHandle(), RayTracingHandle());
}

INSTANTIATE_TEST_SUITE_P(Renderers, EngineContext,
                         ::testing::Values(Mode{"GL", "true", true}, Mode{"GL41", "true", false},
                                           Mode{"GL41", "false", false}),
                         modeName);

TEST_P(EngineContext, FinishedFramesReachTheGraphicalTestService)
{
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  service.reset();
  service.setOutputDirectory(::testing::TempDir().c_str());
  service.setFilePrefix("gl_capture_");
  service.requestFrame(1);
  m_context->submit(true); // frame 0: not wanted
  EXPECT_EQ(service.getNumWrittenFrames(), 0);
  m_context->setDefaultRenderTargetSize(4, 3);
  m_context->submit(true); // frame 1
  EXPECT_EQ(service.getNumWrittenFrames(), 1);
  EXPECT_NE(service.getLastWrittenFile().toStdString().find("gl_capture_1"), std::string::npos);
  service.reset();
}

TEST_P(EngineContext, CallersReadTablesWhileTheRenderThreadReplacesSlots)
{
  // The caller reads mapped addresses and read-backs while the render thread destroys and
  // re-creates the objects under the same handles.
  TextureProperties plane;
  plane.width = plane.height = 2;
  std::atomic<bool> done{false};
  std::vector<unsigned char> sink(16);
  BufferProperties properties;
  properties.size = 16;
  BufferHandle buffer = m_context->createBuffer(properties);
  TextureHandle texture = createTexture(plane);
  // Handles are reused last-freed-first, so the reader's copies name each re-created object.
  std::thread reader([&, readBuffer = buffer, readTexture = texture] {
    while (!done.load())
    {
      m_renderer->getMappedBuffer(readBuffer);
      m_renderer->getTextureData(readTexture, sink.data(), sink.size());
    }
  });
  for (int i = 0; i < 50; ++i)
  {
    auto cache = std::make_shared<RenderCache>();
    cache->readbackTexture(texture);
    runFrame(cache);
    m_context->destroyBuffer(buffer);
    m_context->destroyTexture(texture);
    m_context->submit(true);
    buffer = m_context->createBuffer(properties);
    texture = createTexture(plane);
  }
  done = true;
  reader.join();
  EXPECT_EQ(readBack(texture, 16).size(), 16u);
}

TEST(RendererGL41Debug, DebugContextsLogTheDriversMessages)
{
  dazeridodeda::init();
  CurrentContext caller;
  ASSERT_TRUE(caller.isCurrent());
  LogCapture capture;
  ScopedPreferences preferences({{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "true"}});
  std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
  context->initialize();
  TextureHandle texture = context->createTexture(TextureProperties());
  TextureUpdateBatchDataProperties outside;
  TextureDataProperties region;
  region.xOffset = 100; // beyond the 1 x 1 texture: the driver reports an API error
  region.width = region.height = 1;
  std::vector<unsigned char> texel(4, 0);
  region.imgData = texel.data();
  outside.subImages.push_back(region);
  context->updateTextureBatchData(texture, outside);
  context->submit(true);
  context.reset();
  EXPECT_NE(capture.text().find("of HIGH severity, raised from API"), std::string::npos) << capture.text();
}

TEST(RendererGL41Hooks, CaptureRowsAreFlippedTopFirst)
{
  std::vector<SbVec4ub> pixels(4 * 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = SbVec4ub(static_cast<unsigned char>(i / 4), 0, 0, 255);
  RendererGL41::flipRows(pixels, 4, 3);
  EXPECT_EQ(pixels[0][0], 2);
  EXPECT_EQ(pixels[4][0], 1);
  EXPECT_EQ(pixels[8][0], 0);
  std::vector<SbVec4ub> single(4, SbVec4ub(7, 0, 0, 0));
  single[3] = SbVec4ub(9, 0, 0, 0);
  RendererGL41::flipRows(single, 4, 1);
  EXPECT_EQ(single[3][0], 9);
}

TEST(RendererGL41Hooks, PreferencesReadAtConstruction)
{
  {
    ScopedPreferences preferences({{"QLN_USE_FENCE", "2"}, {"QLN_DAZERIDODEDA_MAX_SHADER_COMPILER_THREADS", "4"}});
    RendererGL41 renderer(false);
    EXPECT_FALSE(renderer.usesFence());
    EXPECT_EQ(renderer.getMaxShaderCompilerThreads(), 4u);
    EXPECT_EQ(renderer.getGlobalVAO(), 0u) << "no OpenGL call before the first frame";
  }
  RendererGL41 defaults(false);
  EXPECT_TRUE(defaults.usesFence());
  EXPECT_EQ(defaults.getMaxShaderCompilerThreads(), 0u);
  // A negative count is refused: the default, not about four billion threads.
  for (const char* negative : {"-1", "-2147483648"})
  {
    ScopedPreferences preferences({{"QLN_DAZERIDODEDA_MAX_SHADER_COMPILER_THREADS", negative}});
    LogCapture capture;
    RendererGL41 renderer(false);
    EXPECT_EQ(renderer.getMaxShaderCompilerThreads(), 0u) << negative;
    EXPECT_NE(capture.text().find("QLN_DAZERIDODEDA_MAX_SHADER_COMPILER_THREADS"), std::string::npos);
  }
}

TEST(RendererGL41Hooks, DebugOutputIsNamedAndLoggedAtDebugLevel)
{
  LogCapture capture;
  GLDebugMessageCallback(GL_DEBUG_SOURCE_OTHER, GL_DEBUG_TYPE_PUSH_GROUP, 7, GL_DEBUG_SEVERITY_NOTIFICATION, 0,
                         "pushed", nullptr);
  GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, 8, GL_DEBUG_SEVERITY_HIGH, 0,
                         "boom", nullptr);
  EXPECT_NE(capture.text().find("7: UNKNOWN of NOTIFICATION severity, raised from UNKNOWN: pushed"), std::string::npos);
  EXPECT_NE(capture.text().find("8: UDEFINED BEHAVIOR of HIGH severity, raised from API: boom"), std::string::npos);
}

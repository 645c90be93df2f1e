#include "ContextTestSupport.h"
#include "RecordingRenderer.h"

#include "command/CommandBuffer.h"
#include "command/Commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace dazeridodeda;
using dazeridodeda::test::RecordingRenderer;

namespace
{

// Every class of the catalogue with the name it reports.
struct NamedCommand
{
  std::shared_ptr<CommandBase> command;
  const std::type_info* type;
  std::string name;
};

template <typename C> NamedCommand named(const char* name)
{
  return NamedCommand{std::make_shared<C>(), &typeid(C), name};
}

std::vector<NamedCommand> catalogue()
{
  std::vector<NamedCommand> all = {
    named<CommandClearRT>("ClearRT"),
    named<CommandCreateDraw>("CreateDraw"),
    named<CommandCreateDrawProperties>("CreateDrawProperties"),
    named<CommandUpdateDrawProperties>("UpdateDrawProperties"),
    named<CommandDestroyDrawProperties>("DestroyDrawProperties"),
    named<CommandAddDrawProperties>("AddDrawProperties"),
    named<CommandRemoveDrawProperties>("RemoveDrawProperties"),
    named<CommandRemoveAllDrawProperties>("RemoveAllDrawProperties"),
    named<CommandUpdateDraw>("UpdateDraw"),
    named<CommandDestroyDraw>("DestroyDraw"),
    named<CommandCreateCompute>("CreateCompute"),
    named<CommandUpdateCompute>("UpdateCompute"),
    named<CommandDestroyCompute>("DestroyCompute"),
    named<CommandCreateRayTracing>("CreateRayTracing"),
    named<CommandUpdateRayTracing>("UpdateRayTracing"),
    named<CommandDestroyRayTracing>("DestroyRayTracing"),
    named<CommandAddRayTracingProperties>("AddRayTracingProperties"),
    named<CommandRemoveRayTracingProperties>("RemoveRayTracingProperties"),
    named<CommandRemoveAllRayTracingProperties>("RemoveAllRayTracingProperties"),
    named<CommandCreateBuffer>("CreateBuffer"),
    named<CommandResizeBuffer>("ResizeBuffer"),
    named<CommandUpdateBuffer>("UpdateBuffer"),
    named<CommandMapBuffer>("MapBuffer"),
    named<CommandUnmapBuffer>("UnmapBuffer"),
    named<CommandCopyBuffer>("CopyBuffer"),
    named<CommandDestroyBuffer>("DestroyBuffer"),
    named<CommandCreateVertexBuffer>("CreateVertexBuffer"),
    named<CommandUpdateVertexBuffer>("UpdateVertexBuffer"),
    named<CommandDestroyVertexBuffer>("DestroyVertexBuffer"),
    named<CommandCreateIndexBuffer>("CreateIndexBuffer"),
    named<CommandUpdateIndexBuffer>("UpdateIndexBuffer"),
    named<CommandDestroyIndexBuffer>("DestroyIndexBuffer"),
    named<CommandCreateShaderBuffer>("CreateShadermBuffer"),
    named<CommandUpdateShaderBuffer>("UpdateShaderBuffer"),
    named<CommandDestroyShaderBuffer>("DestroyShaderBuffer"),
    named<CommandCreateTextureImage>("CreateTextureImage"),
    named<CommandUpdateTextureImage>("UpdateTextureImage"),
    named<CommandDestroyTextureImage>("DestroyTextureImage"),
    named<CommandCreateSampler>("CreateSampler"),
    named<CommandUpdateSampler>("UpdateSampler"),
    named<CommandDestroySampler>("DestroySampler"),
    named<CommandCreateTexture>("CreateTexture"),
    named<CommandResizeTexture>("ResizeTexture"),
    named<CommandUpdateTexture>("UpdateTexture"),
    named<CommandReadbackTexture>("Base"),
    named<CommandUpdateTextureBatchData>("UpdateTextureBatchData"),
    named<CommandDestroyTexture>("DestroyTexture"),
    named<CommandGenerateMipmap>("GenerateMipmap"),
    named<CommandCreateRenderTarget>("CreateRenderTarget"),
    named<CommandUpdateRenderTarget>("UpdateRenderTarget"),
    named<CommandDestroyRenderTarget>("DestroyRenderTarget"),
    named<CommandCreateViewport>("CreateViewport"),
    named<CommandUpdateViewport>("UpdateViewport"),
    named<CommandDestroyViewport>("DestroyViewport"),
    named<CommandMemoryBarrier>("Base"),
    named<CommandCreateShaderObject>("CreateShaderObject"),
    named<CommandDestroyShaderObject>("DestroyShaderObject"),
    named<CommandCreateShaderProgram>("CreateShaderProgram"),
    named<CommandDestroyShaderProgram>("DestroyShaderProgram"),
  };
#define DAZERIDODEDA_NAMED_CREATE(Class) all.push_back(named<Class>("CreateShaderParameter"));
#define DAZERIDODEDA_NAMED_UPDATE(Class) all.push_back(named<Class>("UpdateShaderParameter"));
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_NAMED_CREATE, CommandCreateShaderParameter)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_NAMED_UPDATE, CommandUpdateShaderParameter)
#undef DAZERIDODEDA_NAMED_CREATE
#undef DAZERIDODEDA_NAMED_UPDATE
  const std::vector<NamedCommand> rest = {
    named<CommandDestroyShaderParameter>("DestroyShaderParameter"),
    named<CommandRender>("Render"),
    named<CommandCompute>("Compute"),
    named<CommandTraceRays>("TraceRays"),
    named<CommandRenderTask>("Base"),
    named<CommandTask>("Base"),
    named<CommandBeginTransformFeedback>("BeginTransformFeedback"),
    named<CommandEndTransformFeedback>("EndTransformFeedback"),
    named<CommandCreateQuery>("CreateQuery"),
    named<CommandBeginQuery>("BeginQuery"),
    named<CommandEndQuery>("EndQuery"),
    named<CommandGetQueryResult>("GetQueryResult"),
    named<CommandDestroyQuery>("DestroyQuery"),
    named<CommandPushDebugMarker>("PushDebugMarker"),
    named<CommandPopDebugMarker>("PopDebugMarker"),
    named<CommandBlit>("Blit"),
  };
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

std::vector<unsigned char> bytes(size_t n, unsigned char first = 1)
{
  std::vector<unsigned char> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

} // namespace

TEST(CommandCatalogue, EveryClassNamesItselfAndDispatchesToItsOwnOverload)
{
  const std::vector<NamedCommand> all = catalogue();
  ASSERT_EQ(all.size(), 113u);
  RecordingRenderer renderer;
  for (const NamedCommand& entry : all)
  {
    SCOPED_TRACE(entry.type->name());
    EXPECT_EQ(entry.command->getName(), entry.name);
    renderer.calls.clear();
    entry.command->accept(renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(*renderer.calls[0].type, *entry.type);
    EXPECT_EQ(renderer.calls[0].command, entry.command.get());
  }
}

TEST(CommandCatalogue, MadeWithoutInitCarriesInvalidHandlesAndDefaults)
{
  CommandBlit blit;
  EXPECT_FALSE(blit.srcRenderTarget.isValid());
  EXPECT_FALSE(blit.destRenderTarget.isValid());
  CommandAddRayTracingProperties link;
  EXPECT_FALSE(link.rtHandle.isValid());
  EXPECT_FALSE(link.drawHandle.isValid());
  EXPECT_EQ(CommandMemoryBarrier().bitfield.getValue(), 0);
  EXPECT_FALSE(CommandRenderTask().legacy);
  EXPECT_TRUE(CommandPopDebugMarker().message.empty());
  CommandCreateBuffer create;
  EXPECT_EQ(create.properties.data, nullptr);
  EXPECT_FALSE(create.handle.isValid());
}

TEST(CommandCatalogue, InitStoresArgumentsAndSharesStatePointers)
{
  auto gfx = std::make_shared<const GfxStateProperties>();
  auto shader = std::make_shared<const ShaderStateCoreProperties>();
  CommandUpdateDraw update;
  update.init(DrawHandle(4), gfx, shader);
  EXPECT_EQ(update.handle.index, 4u);
  EXPECT_EQ(update.gfxStateProperties.get(), gfx.get());
  EXPECT_EQ(update.shaderProperties.get(), shader.get());

  ShaderParameterArray3i values;
  values.name = "offsets";
  values.value = {SbVec3i32(1, 2, 3), SbVec3i32(4, 5, 6)};
  CommandUpdateShaderParameterArray3i param;
  param.init(ShaderParameterHandle(9), values);
  values.value.clear();
  EXPECT_EQ(param.properties.name, "offsets");
  ASSERT_EQ(param.properties.value.size(), 2u);
  EXPECT_EQ(param.properties.value[1], SbVec3i32(4, 5, 6));

  CommandMapBuffer map;
  map.init(BufferHandle(1), 16, 32, SbEnums::READ_WRITE);
  EXPECT_EQ(map.offset, 16);
  EXPECT_EQ(map.length, 32);
  EXPECT_EQ(map.access, SbEnums::READ_WRITE);
}

TEST(CommandCatalogue, TaskCommandsRunTheCallersTaskThroughTheBase)
{
  struct CountingTask : TaskInterface
  {
    void run() override { ++runs; }
    int runs = 0;
  };
  auto task = std::make_shared<CountingTask>();
  CommandTask command;
  command.init(TaskProperties{task});
  struct TaskRenderer : RecordingRenderer
  {
    using RecordingRenderer::execute;
    void execute(CommandTask& c) override { RendererBase::execute(c); }
  } renderer;
  command.accept(renderer);
  command.accept(renderer);
  EXPECT_EQ(task->runs, 2);
  CommandTask empty;
  empty.accept(renderer); // no task object: nothing to run
}

// Command buffer.

TEST(CommandBuffer, EmptyBufferRunsNothing)
{
  CommandBuffer buffer;
  RecordingRenderer renderer;
  for (const auto& c : buffer.getCommandList())
    c->accept(renderer);
  EXPECT_TRUE(buffer.empty());
  EXPECT_TRUE(renderer.calls.empty());
}

TEST(CommandBuffer, RangesShareCommandsInOrder)
{
  CommandBuffer source;
  for (uint32_t i = 0; i < 5; ++i)
    source.record<CommandRender>(DrawHandle(i));

  CommandBuffer dest;
  dest.addCommands(source, SbVec2i32(2, 5));
  ASSERT_EQ(dest.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(dest.getCommandList()[i], source.getCommandList()[i + 2]);

  dest.addCommands(source, SbVec2i32(4, 4));
  dest.addCommands(CommandBuffer());
  EXPECT_EQ(dest.size(), 3u);

  dest.addCommands(source, SbVec2i32(3, 99)); // clamped to the source
  EXPECT_EQ(dest.size(), 5u);
  dest.addCommands(dest); // itself: doubled, not corrupted
  EXPECT_EQ(dest.size(), 10u);
  EXPECT_EQ(dest.getCommandList()[5], dest.getCommandList()[0]);
}

TEST(CommandBuffer, CommandLivesUntilItsLastBufferLetsGo)
{
  CommandBuffer a, b;
  a.record<CommandRender>(DrawHandle(1));
  b.addCommands(a);
  std::weak_ptr<CommandBase> watch = a.getCommandList()[0];

  RecordingRenderer renderer;
  for (auto* buffer : {&a, &b})
    for (const auto& c : buffer->getCommandList())
      c->accept(renderer);
  EXPECT_EQ(renderer.calls.size(), 2u);

  a.clear();
  EXPECT_FALSE(watch.expired());
  b.clear();
  EXPECT_TRUE(watch.expired());
}

TEST(CommandBuffer, RecordRemovesACommandWhoseInitThrows)
{
  struct Failing : CommandBase
  {
    void accept(RendererBase&) override {}
    void init(bool fail)
    {
      if (fail)
        throw std::bad_alloc();
    }
  };
  CommandBuffer buffer;
  buffer.record<Failing>(false);
  EXPECT_THROW(buffer.record<Failing>(true), std::bad_alloc);
  EXPECT_EQ(buffer.size(), 1u);
}

// Data blocks.

TEST(BufferCommands, CreateCopiesTheCallersDataOrCarriesNone)
{
  auto data = bytes(16);
  BufferProperties props;
  props.size = 16;
  props.usageFlag = VERTEX_BUFFER;
  props.data = data.data();
  props.bufferHandle = BufferHandle(3);

  CommandCreateBuffer create;
  create.init(BufferHandle(1), props);
  std::fill(data.begin(), data.end(), 0); // the caller may reuse its memory at once
  ASSERT_NE(create.properties.data, nullptr);
  EXPECT_NE(create.properties.data, data.data());
  EXPECT_EQ(std::memcmp(create.properties.data, bytes(16).data(), 16), 0);
  EXPECT_EQ(create.properties.bufferHandle.index, 3u);
  EXPECT_EQ(create.properties.usageFlag, VERTEX_BUFFER);

  props.data = nullptr;
  CommandCreateBuffer empty;
  empty.init(BufferHandle(2), props);
  EXPECT_EQ(empty.properties.data, nullptr);
}

TEST(BufferCommands, UpdateWithoutDataCarriesAZeroedBlock)
{
  BufferProperties props;
  props.size = 64;
  props.bufferHandle = BufferHandle(8);
  CommandUpdateBuffer update;
  update.init(BufferHandle(1), props);
  ASSERT_NE(update.properties.data, nullptr);
  EXPECT_FALSE(update.properties.bufferHandle.isValid());
  const auto* p = static_cast<const unsigned char*>(update.properties.data);
  EXPECT_TRUE(std::all_of(p, p + 64, [](unsigned char c) { return c == 0; }));
}

TEST(BufferCommands, RendererTakesTheBlockOrTheCommandFreesIt)
{
  auto data = bytes(8);
  BufferProperties props;
  props.size = 8;
  props.data = data.data();
  auto taken = std::make_shared<CommandUpdateBuffer>();
  taken->init(BufferHandle(1), props);
  helper::OwnedBlock block = taken->releaseData();
  EXPECT_EQ(taken->properties.data, nullptr);
  EXPECT_EQ(static_cast<const char*>(block.get())[7], 8);
  taken.reset(); // must not free the taken block a second time (checked under the sanitizers)

  // A command dropped unrun, as by an aborted frame, frees its block (leak check).
  CommandBuffer frame;
  frame.record<CommandCreateBuffer>(BufferHandle(2), props);
  frame.clear();
}

TEST(TextureCommands, SizeIsRaisedToOne)
{
  TextureProperties props;
  props.width = 0;
  props.height = 4;
  props.depth = 0;
  CommandCreateTexture create;
  create.init(TextureHandle(1), props);
  CommandUpdateTexture update;
  update.init(TextureHandle(1), props);
  for (const TextureProperties* p : {&create.properties, &update.properties})
  {
    EXPECT_EQ(p->width, 1u);
    EXPECT_EQ(p->height, 4u);
    EXPECT_EQ(p->depth, 1u);
  }
}

TEST(TextureCommands, CubeMapUpdateCopiesEighteenBlocksLevelMajor)
{
  TextureProperties props;
  props.texType = TEXTURE_CUBE_MAP;
  props.width = props.height = 4;
  std::vector<std::vector<unsigned char>> images;
  for (size_t level = 0; level < 3; ++level)
    for (size_t face = 0; face < 6; ++face)
    {
      std::vector<unsigned char> image(props.imageSize(static_cast<uint8_t>(level)),
                                       static_cast<unsigned char>(level * 6 + face));
      images.push_back(image);
    }
  for (auto& image : images)
    props.imgData.push_back(image.data());

  // Both the create and the update command keep copies; the caller frees its images at once.
  auto update = std::make_shared<CommandUpdateTexture>();
  update->init(TextureHandle(2), props);
  auto create = std::make_shared<CommandCreateTexture>();
  create->init(TextureHandle(2), props);
  images.clear();

  for (const TextureProperties* p : {&update->properties, &create->properties})
  {
    ASSERT_EQ(p->imgData.size(), 18u);
    for (size_t i = 0; i < 18; ++i)
    {
      const size_t level = i / 6;
      const size_t size = props.imageSize(static_cast<uint8_t>(level));
      const auto* block = static_cast<const unsigned char*>(p->imgData[i]);
      EXPECT_EQ(block[0], i);
      EXPECT_EQ(block[size - 1], i);
    }
  }
}

TEST(TextureCommands, CompressedUpdateCopiesLevelZeroOnly)
{
  TextureProperties props;
  props.texType = TEXTURE_CUBE_MAP;
  props.compressedImage = true;
  props.compressedImgSize = {32, 8};
  std::vector<std::vector<unsigned char>> images(12, std::vector<unsigned char>(32, 7));
  for (auto& image : images)
    props.imgData.push_back(image.data());

  CommandUpdateTexture update;
  update.init(TextureHandle(1), props);
  EXPECT_EQ(update.properties.imgData.size(), 6u);
  CommandCreateTexture create;
  create.init(TextureHandle(1), props);
  EXPECT_EQ(create.properties.imgData.size(), 12u);
  EXPECT_EQ(static_cast<const unsigned char*>(create.properties.imgData[11])[7], 7);
}

TEST(TextureCommands, CubeMapArrayBlocksGatherIntoLayerFaces)
{
  // Two layers of 2x1 RGBA8 texels; each face block holds its two layers.
  TextureProperties props;
  props.texType = TEXTURE_CUBE_MAP_ARRAY;
  props.width = 2;
  props.height = 1;
  props.depth = 2;
  const size_t faceLayer = 2 * 4;
  ASSERT_EQ(props.imageSize(0), 2 * faceLayer);
  std::vector<std::vector<unsigned char>> blocks;
  for (unsigned char face = 0; face < 6; ++face)
  {
    std::vector<unsigned char> block(2 * faceLayer);
    std::fill(block.begin(), block.begin() + faceLayer, static_cast<unsigned char>(face));      // layer 0
    std::fill(block.begin() + faceLayer, block.end(), static_cast<unsigned char>(100 + face)); // layer 1
    blocks.push_back(block);
  }
  for (auto& block : blocks)
    props.imgData.push_back(block.data());

  CommandUpdateTexture update;
  update.init(TextureHandle(1), props);
  blocks.clear();
  ASSERT_EQ(update.properties.imgData.size(), 6u);

  std::vector<unsigned char> level(6 * props.imageSize(0));
  update.properties.gatherCubeMapArrayLevel(0, level.data());
  for (size_t layerFace = 0; layerFace < 12; ++layerFace)
  {
    const unsigned char expected = static_cast<unsigned char>((layerFace / 6) * 100 + layerFace % 6);
    EXPECT_EQ(level[layerFace * faceLayer], expected);
    EXPECT_EQ(level[layerFace * faceLayer + faceLayer - 1], expected);
  }
}

TEST(TextureCommands, BatchSubImageIsCopiedTightlyPacked)
{
  // Width 4, height 2, 4 bytes per texel, source rows of 8 texels (32 bytes).
  auto source = bytes(64, 0);
  TextureDataProperties sub;
  sub.width = 4;
  sub.height = 2;
  sub.depth = 1;
  sub.rowLength = 8;
  sub.imgData = source.data();
  TextureUpdateBatchDataProperties batch;
  batch.subImages.push_back(sub);

  CommandUpdateTextureBatchData command;
  command.init(TextureHandle(1), batch);
  const TextureDataProperties& copy = command.properties.subImages[0];
  ASSERT_NE(copy.imgData, source.data());
  EXPECT_TRUE(copy.deleteData);
  EXPECT_EQ(copy.rowLength, 0u);
  EXPECT_EQ(copy.imageHeight, 0u);
  const auto* packed = static_cast<const unsigned char*>(copy.imgData);
  EXPECT_EQ(std::memcmp(packed, source.data(), 16), 0);
  EXPECT_EQ(std::memcmp(packed + 16, source.data() + 32, 16), 0);
}

TEST(TextureCommands, BatchKeepsNoPointerToTheCallersMemory)
{
  auto borrowed = bytes(16);
  TextureDataProperties lent;
  lent.width = 2;
  lent.height = 2;
  lent.depth = 1;
  lent.copyData = false;
  lent.deleteData = false;
  lent.imgData = borrowed.data();

  // A block handed over (operator new) is kept and released by the command.
  TextureDataProperties given = lent;
  given.deleteData = true;
  given.imgData = ::operator new(16);

  TextureDataProperties compressed = lent;
  compressed.copyData = true;
  compressed.compressedSize = 5;

  TextureUpdateBatchDataProperties batch;
  batch.subImages = {lent, given, compressed};
  CommandUpdateTextureBatchData command;
  command.init(TextureHandle(1), batch);
  borrowed.assign(16, 0);

  const auto& subs = command.properties.subImages;
  EXPECT_NE(subs[0].imgData, lent.imgData);
  EXPECT_TRUE(subs[0].deleteData);
  EXPECT_EQ(static_cast<const unsigned char*>(subs[0].imgData)[15], 16);
  EXPECT_EQ(subs[1].imgData, given.imgData);
  EXPECT_NE(subs[2].imgData, lent.imgData);
  EXPECT_EQ(static_cast<const unsigned char*>(subs[2].imgData)[4], 5);
}

TEST(TextureCommands, CopyBlockTakesAnInnerBox)
{
  // A 4x3x2 source of one-byte texels; copy the box (1,1,0)-(2,2,1).
  auto source = bytes(24, 0);
  unsigned char dest[8] = {};
  CommandUpdateTextureBatchData::copyBlock(dest, source.data(), SbBox3i32(1, 1, 0, 2, 2, 1), SbVec2i32(4, 3), 1);
  const unsigned char expected[8] = {5, 6, 9, 10, 17, 18, 21, 22};
  EXPECT_EQ(std::memcmp(dest, expected, 8), 0);
}

TEST(TextureCommands, CreateKeepsEntriesPastTheSuppliedLevels)
{
  // 13 cube-map entries: two whole levels are copied, the extra entry stays (null) for the
  // renderer to report; compressed images without sizes keep their entry the same way.
  std::vector<std::vector<unsigned char>> blocks;
  TextureProperties cube;
  cube.texType = TEXTURE_CUBE_MAP;
  cube.width = cube.height = 4;
  for (int i = 0; i < 13; ++i)
    blocks.push_back(bytes(i < 6 ? 64 : 16));
  for (auto& block : blocks)
    cube.imgData.push_back(block.data());
  CommandCreateTexture cubeCommand;
  cubeCommand.init(TextureHandle(1), cube);
  ASSERT_EQ(cubeCommand.properties.imgData.size(), 13u);
  for (size_t i = 0; i < 12; ++i)
  {
    ASSERT_NE(cubeCommand.properties.imgData[i], nullptr) << i;
    EXPECT_NE(cubeCommand.properties.imgData[i], cube.imgData[i]) << "a private copy";
  }
  EXPECT_EQ(cubeCommand.properties.imgData[12], nullptr);

  TextureProperties compressed;
  compressed.compressedImage = true;
  compressed.imgData = {blocks[0].data()};
  CommandCreateTexture compressedCommand;
  compressedCommand.init(TextureHandle(2), compressed);
  ASSERT_EQ(compressedCommand.properties.imgData.size(), 1u);
  EXPECT_EQ(compressedCommand.properties.imgData[0], nullptr);
}

TEST(TextureCommands, BatchPitchesThatDoNotFitThirtyTwoBitsAreRefused)
{
  // RGBA8 texels: a row length of 2^29 makes a 2^31-byte pitch (read far out of bounds once
  // narrowed), 2^30 + 1 makes 2^32 + 4 (narrowed to 4: wrong texels, silently).
  auto source = bytes(64);
  for (uint32_t rowLength : {1u << 29, (1u << 30) + 1u})
  {
    dazeridodeda::test::LogCapture capture;
    TextureDataProperties sub;
    sub.width = 1;
    sub.height = 2;
    sub.depth = 1;
    sub.rowLength = rowLength;
    sub.imgData = source.data();
    TextureUpdateBatchDataProperties batch;
    batch.subImages.push_back(sub);
    CommandUpdateTextureBatchData command;
    command.init(TextureHandle(1), batch);
    EXPECT_EQ(command.properties.subImages[0].imgData, nullptr) << rowLength;
    EXPECT_NE(capture.text().find("source row pitch beyond 2^31 - 1 bytes"), std::string::npos) << capture.text();

    RecordingRenderer renderer;
    renderer.updateTextureBatchData(TextureHandle(1), batch);
    EXPECT_EQ(capture.lines().size(), 2u) << "refused again before anything is recorded";
  }
}

TEST(TextureCommands, TexturesWithValuesOutsideTheTranslatedRangesAreNotRecorded)
{
  struct Case
  {
    const char* fault;
    void (*spoil)(TextureProperties&);
  };
  const Case cases[] = {
    {"unknown texture format", [](TextureProperties& p) { p.texFormat = TEX_FORMAT_NONE; }},
    {"unknown texture format", [](TextureProperties& p) { p.texFormat = static_cast<TextureFormat>(TEXTURE_FORMAT_COUNT); }},
    {"unknown data type", [](TextureProperties& p) { p.imgDataType = SbDataType::UNKNOWN; }},
    {"unknown data type", [](TextureProperties& p) { p.imgDataType = static_cast<SbDataType::DataType>(3); }},
    {"unknown texture type", [](TextureProperties& p) { p.texType = static_cast<TextureType>(10); }},
    {"unknown image format", [](TextureProperties& p) { p.imgFormat = static_cast<SbEnums::ImageDataFormat>(19); }},
    {"unknown swizzle", [](TextureProperties& p) { p.swizzleMask[2] = static_cast<TextureSwizzle>(6); }},
    {"extent beyond 2^31 - 1", [](TextureProperties& p) { p.width = 0x80000000u; }},
    {"extent beyond 2^31 - 1", [](TextureProperties& p) {
       p.texType = TEXTURE_CUBE_MAP_ARRAY;
       p.depth = 0x20000000u;
     }},
    {"image size beyond 64 bits", [](TextureProperties& p) {
       p.texType = TEXTURE_3D;
       p.imgDataType = SbDataType::DOUBLE;
       p.width = p.height = p.depth = 0x7fffffffu;
     }},
  };
  for (const Case& c : cases)
  {
    dazeridodeda::test::LogCapture capture;
    TextureProperties properties;
    c.spoil(properties);
    RecordingRenderer renderer;
    EXPECT_FALSE(renderer.createTexture(properties).isValid()) << c.fault;
    renderer.updateTexture(TextureHandle(1), properties);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u) << c.fault;
    EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
  }
  RecordingRenderer renderer;
  EXPECT_TRUE(renderer.createTexture(TextureProperties()).isValid());
}

TEST(CommandStorage, CommandsReleasedOnAnotherThreadKeepEveryLiveCommandIntact)
{
  // Frames are recorded here and released on a second thread, as the render thread does, while
  // recording goes on: a block is reused only once its command is gone.
  dazeridodeda::test::runWithTimeout([] {
    constexpr int Rounds = 200;
    constexpr int PerRound = 3000;
    std::vector<std::unique_ptr<CommandBuffer>> frames(Rounds);
    std::thread releaser;
    for (int round = 0; round < Rounds; ++round)
    {
      auto frame = std::make_unique<CommandBuffer>();
      for (int i = 0; i < PerRound; ++i)
      {
        ShaderParameter4f value;
        value.name = "parameter with a name longer than the short-string buffer";
        value.value = SbVec4f(float(round), float(i), 0, 1);
        frame->record<CommandUpdateShaderParameter4f>(ShaderParameterHandle(uint32_t(i)), value);
        frame->record<CommandRender>(DrawHandle(uint32_t(round)));
      }
      int i = 0;
      for (const auto& command : frame->getCommandList())
      {
        if (auto* update = dynamic_cast<CommandUpdateShaderParameter4f*>(command.get()))
        {
          ASSERT_EQ(update->properties.value, SbVec4f(float(round), float(i), 0, 1));
          ASSERT_EQ(update->handle.index, uint32_t(i));
          ++i;
        }
        else
        {
          ASSERT_EQ(static_cast<CommandRender*>(command.get())->drawHandle.index, uint32_t(round));
        }
      }
      if (releaser.joinable())
        releaser.join();
      std::unique_ptr<CommandBuffer> done = std::move(frame);
      releaser = std::thread([released = std::move(done)]() mutable { released.reset(); });
    }
    releaser.join();
  });
}

// The OpenGL resource objects and the enumeration translation, on a real EGL context.
#include "GLTestSupport.h"

#include "renderer/GL/BufferGL.h"
#include "renderer/GL/ComputeGL.h"
#include "renderer/GL/QueryGL.h"
#include "renderer/GL/ViewportGL.h"
#include "renderer/GL/FenceGL.h"
#include "renderer/GL/SamplerGL.h"
#include "renderer/GL/ShaderParameterGL.h"
#include "renderer/GL/ShaderProgramGL.h"
#include "renderer/GL/TextureGL.h"
#include "renderer/GL/TranslatorGL.h"

#include <DazeriDodeda/CommandProperties.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>

using namespace dazeridodeda;
using dazeridodeda::test::CurrentContext;
using dazeridodeda::test::LogCapture;

namespace
{
class GLResources : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_context.isCurrent()) << "no EGL context on this platform"; }
  CurrentContext m_context;
};

// Texel bytes 0, 1, 2, ... offset by 'base'.
std::vector<unsigned char> ramp(size_t size, unsigned char base = 0)
{
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(base + i);
  return bytes;
}

GLint levelParameter(GLenum target, GLint level, GLenum name)
{
  GLint value = -1;
  glGetTexLevelParameteriv(target, level, name, &value);
  return value;
}

// A buffer of 'size' bytes holding a ramp, read back through a mapping.
std::vector<unsigned char> readBuffer(BufferGL& buffer, size_t size)
{
  buffer.map(0, static_cast<intptr_t>(size), SbEnums::READ);
  std::vector<unsigned char> bytes(size);
  std::memcpy(bytes.data(), buffer.getMappedAddress(), size);
  buffer.unmap();
  return bytes;
}

BufferProperties bufferRecord(intptr_t size, void* data, uint16_t usage = 0)
{
  BufferProperties properties;
  properties.size = size;
  properties.data = data;
  properties.usageFlag = usage;
  return properties;
}

GLuint compile(ShaderObjectGL& object, SbEnums::ShaderType stage, const char* source)
{
  ShaderObjectProperties properties;
  properties.type = stage;
  properties.sourceCode = source;
  EXPECT_TRUE(object.create(properties));
  return object.getShaderObject();
}

const char* const vertexSource = R"(#version 410
in vec3 position;
in float unusedAttribute;
void main() { gl_Position = vec4(position, 1.0); })";

const char* const fragmentSource = R"(#version 430
uniform vec4 colors[3];
uniform float removedByTheCompiler;
layout(std140) uniform Lights { vec4 light; };
layout(std430) buffer Storage { float values[]; };
out vec4 color;
void main() { color = colors[0] + colors[1] + colors[2] + light + vec4(values[0]); })";
} // namespace

// Translation.

TEST(TranslatorGL, TablesAndSpecialValues)
{
  EXPECT_EQ(TranslatorGL::translateComparisonFunc(SbEnums::COMP_FUNC_LESS_EQUAL), GLenum(GL_LEQUAL));
  EXPECT_EQ(TranslatorGL::translateStencilOp(STENCIL_OP_INC_WRAP), GLenum(GL_INCR_WRAP));
  EXPECT_EQ(TranslatorGL::translateBlendFactor(SbEnums::BLEND_ONE_MINUS_SRC1_ALPHA), GLenum(GL_ONE_MINUS_SRC1_ALPHA));
  EXPECT_EQ(TranslatorGL::translateLogicalOp(SbEnums::LOGIC_OP_EQUIV), GLenum(GL_EQUIV));
  EXPECT_EQ(TranslatorGL::translateTextureAddress(TEX_ADDRESS_CLAMP), GLenum(GL_CLAMP));
  EXPECT_EQ(TranslatorGL::translateTextureAddress(TEX_ADDRESS_MIRROR_REPEAT), GLenum(GL_MIRRORED_REPEAT));
  EXPECT_EQ(TranslatorGL::translateDataType(SbDataType::DOUBLE), GLenum(GL_DOUBLE));
  EXPECT_EQ(TranslatorGL::translateDataType(SbDataType(static_cast<SbDataType::DataType>(3))), GLenum(GL_UNSIGNED_BYTE));
  EXPECT_EQ(TranslatorGL::translateDataType(SbDataType::SIGNED_INT32), GLenum(GL_INT));
  EXPECT_EQ(TranslatorGL::translateTextureSwizzle(TEX_SWIZZLE_BLUE), GLenum(GL_BLUE));
  EXPECT_EQ(TranslatorGL::translateTextureSwizzle(TEX_SWIZZLE_GREEN), GLenum(GL_GREEN));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_R8), GLenum(GL_R8));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_RGB10_A2UI), GLenum(GL_RGB10_A2UI));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_SRGB8_ALPHA8), GLenum(GL_SRGB8_ALPHA8));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_RGB9_E5), GLenum(GL_RGB9_E5));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_RGBA32UI), GLenum(GL_RGBA32UI));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_RED_RGTC1), GLenum(GL_COMPRESSED_RED_RGTC1));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_RGB_BPTC_FLOAT),
            GLenum(GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_SRGB_ALPHA_DXT5),
            GLenum(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_DEPTH32F_STENCIL8), GLenum(GL_DEPTH32F_STENCIL8));
  EXPECT_EQ(TranslatorGL::translateTextureFormat(TEX_FORMAT_STENCIL8), GLenum(GL_STENCIL_INDEX8));
  EXPECT_EQ(TranslatorGL::translateImageFormat(SbEnums::IMG_FORMAT_BGRA_INTEGER), GLenum(GL_BGRA_INTEGER));
  EXPECT_EQ(TranslatorGL::translatePrimitiveType(PRIM_POLYGON), GLenum(GL_POLYGON));
  EXPECT_EQ(TranslatorGL::translateTextureType(TEXTURE_CUBE_MAP_ARRAY), GLenum(GL_TEXTURE_CUBE_MAP_ARRAY));
  EXPECT_EQ(TranslatorGL::translateTexGenFunc(SbEnums::TEXGEN_REFLECTION_MAP), GLenum(GL_REFLECTION_MAP));
  EXPECT_EQ(TranslatorGL::translateShaderType(SbEnums::SHADER_TYPE_COMPUTE), GLenum(GL_COMPUTE_SHADER));
  EXPECT_EQ(TranslatorGL::translateShaderType(SbEnums::SHADER_TYPE_RAY_GEN), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(TranslatorGL::translateShaderType(SbEnums::SHADER_TYPE_INTERSECTION), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(TranslatorGL::translateQueryType(SbEnums::QUERY_TIMESTAMP), GLenum(GL_TIMESTAMP));
  EXPECT_EQ(TranslatorGL::translateAttachment(COLOR_ATTACHMENT15), GLenum(GL_COLOR_ATTACHMENT15));
  EXPECT_EQ(TranslatorGL::translateAttachment(MAX_COLOR_ATTACHMENT), GLenum(GL_MAX_COLOR_ATTACHMENTS));
  EXPECT_EQ(TranslatorGL::translateAttachment(DEPTH_STENCIL_ATTACHMENT), GLenum(GL_DEPTH_STENCIL_ATTACHMENT));
  EXPECT_EQ(TranslatorGL::translateBufferAccess(SbEnums::READ_WRITE), GLenum(GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
  EXPECT_EQ(TranslatorGL::translateImageAccess(SbEnums::WRITE), GLenum(GL_WRITE_ONLY));
}

TEST(TranslatorGL, MemoryBarrierBits)
{
  EXPECT_EQ(TranslatorGL::translateMemoryBarrier(MemoryBarrierBitField(0)), 0u);
  EXPECT_EQ(TranslatorGL::translateMemoryBarrier(MemoryBarrierBitField(-1)), GLenum(GL_ALL_BARRIER_BITS));
  EXPECT_EQ(TranslatorGL::translateMemoryBarrier(MemoryBarrierBitField(SbEnums::MEM_UNIFORM | SbEnums::MEM_SHADER_STORAGE)),
            GLenum(GL_UNIFORM_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT));
  // Every bit but one is not "all": translated bit by bit, unknown bits dropped.
  const GLbitfield allButCommand = TranslatorGL::translateMemoryBarrier(MemoryBarrierBitField(~int(SbEnums::MEM_COMMAND)));
  EXPECT_EQ(allButCommand & GL_COMMAND_BARRIER_BIT, 0u);
  EXPECT_NE(allButCommand & GL_SHADER_STORAGE_BARRIER_BIT, 0u);
  EXPECT_NE(allButCommand, GLbitfield(GL_ALL_BARRIER_BITS));
}

// Buffers and views.

TEST(BufferGLUsage, HintFollowsTheUsageBits)
{
  struct Case
  {
    unsigned usage;
    GLenum hint;
  };
  const Case cases[] = {{0, GL_STATIC_DRAW},
                        {DEVICE_MEMORY, GL_STATIC_COPY},
                        {DEVICE_MEMORY | TRANSFER_DST, GL_STATIC_DRAW},
                        {DYNAMIC_USAGE, GL_DYNAMIC_DRAW},
                        {DYNAMIC_USAGE | DEVICE_MEMORY, GL_DYNAMIC_COPY},
                        {DYNAMIC_USAGE | DEVICE_MEMORY | TRANSFER_DST, GL_DYNAMIC_DRAW}};
  for (const Case& c : cases)
  {
    BufferGL buffer;
    buffer.translate(16, c.usage);
    EXPECT_EQ(buffer.getUsage(), c.hint) << c.usage;
    EXPECT_EQ(buffer.getSize(), 16);
  }
}

TEST_F(GLResources, BufferRoundTripMapCopyAndResize)
{
  std::vector<unsigned char> data = ramp(64, 10);
  BufferGL source;
  source.create(bufferRecord(64, data.data(), DEVICE_MEMORY));
  EXPECT_EQ(source.getUsage(), GLenum(GL_STATIC_DRAW)); // the data counts as a transfer
  EXPECT_EQ(readBuffer(source, 64), data);

  // A second mapping while mapped keeps the first.
  source.map(0, 64, SbEnums::READ);
  void* const first = source.getMappedAddress();
  source.map(32, 8, SbEnums::READ);
  EXPECT_EQ(source.getMappedAddress(), first);
  source.unmap();
  EXPECT_EQ(source.getMappedAddress(), nullptr);

  BufferGL destination;
  destination.create(bufferRecord(64, nullptr, DEVICE_MEMORY));
  EXPECT_EQ(destination.getUsage(), GLenum(GL_STATIC_COPY));
  source.copyToBufferGL(&destination, 0, 0, 0); // 0 copies the whole store
  EXPECT_EQ(readBuffer(destination, 64), data);
  destination.map(0, 64, SbEnums::WRITE);
  std::memset(destination.getMappedAddress(), 0, 64);
  destination.unmap();
  source.copyToBufferGL(&destination, 0, 0, 1000); // beyond the store: the whole store
  EXPECT_EQ(readBuffer(destination, 64), data);
  source.copyToBufferGL(&destination, 4, 0, 4);
  const std::vector<unsigned char> partial = readBuffer(destination, 8);
  EXPECT_EQ(std::vector<unsigned char>(partial.begin(), partial.begin() + 4),
            std::vector<unsigned char>(data.begin() + 4, data.begin() + 8));

  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  VertexBufferGL view;
  VertexBufferProperties vertex;
  vertex.attribComponentsCount = 4; // 16 bytes a vertex
  view.create(vertex, &source);
  EXPECT_EQ(view.getNumElements(), 4u);
  view.setDirty(false);
  source.resize(32);
  EXPECT_EQ(source.getSize(), 32);
  EXPECT_TRUE(view.isDirty()) << "a new store reaches the views";
  EXPECT_EQ(view.getNumElements(), 2u);
}

TEST_F(GLResources, DirtyFlagsTravelFromBufferThroughViewsToConsumers)
{
  BufferGL buffer;
  buffer.create(bufferRecord(16, nullptr));
  VertexBufferGL view;
  view.create(VertexBufferProperties(), &buffer);
  BaseResourceGL merged, batch; // consumers built from the view, and from those
  view.addParent(&merged);
  merged.addParent(&batch);
  for (BaseResourceGL* resource : std::initializer_list<BaseResourceGL*>{&view, &merged, &batch})
    resource->setDirty(false);

  buffer.map(0, 16, SbEnums::READ);
  buffer.unmap();
  EXPECT_FALSE(view.isDirty()) << "reading changes nothing";
  buffer.map(0, 16, SbEnums::WRITE);
  EXPECT_TRUE(view.isDirty()) << "dirty at map time, ahead of the writes";
  EXPECT_TRUE(merged.isDirty());
  EXPECT_TRUE(batch.isDirty());
  buffer.unmap();
  merged.setDirty(false);
  EXPECT_TRUE(batch.isDirty()) << "clearing does not travel";
  view.removeParent(&merged);
  merged.removeParent(&batch);
}

TEST_F(GLResources, DestroyedBufferLeavesItsViewsWithoutABuffer)
{
  auto buffer = std::make_unique<BufferGL>();
  buffer->create(bufferRecord(16, nullptr));
  VertexBufferGL first, second;
  first.create(VertexBufferProperties(), buffer.get());
  second.create(VertexBufferProperties(), buffer.get());
  first.destroy();
  EXPECT_EQ(first.getBuffer(), nullptr);
  buffer->destroy();
  EXPECT_EQ(second.getBuffer(), nullptr);
  EXPECT_EQ(second.getSize(), 0);
  EXPECT_EQ(buffer->getId(), 0u);
  buffer.reset(); // a destroyed buffer finds nothing more to delete

  ShaderBufferGL uniform;
  BufferGL block;
  block.create(bufferRecord(16, nullptr));
  ShaderBufferProperties properties;
  properties.type = SbEnums::UNIFORM_BUFFER;
  properties.name = "Lights";
  uniform.create(properties, &block);
  uniform.bind(3);
  GLint bound = 0;
  glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), block.getId());
  EXPECT_EQ(uniform.getType(), GLenum(GL_UNIFORM_BUFFER));
}

// Fences and samplers.

TEST_F(GLResources, FenceWaitsDeleteServerSyncsAndReportMissingOnes)
{
  LogCapture capture;
  FenceGL server(FenceGL::SYNC_SERVER);
  server.wait();
  EXPECT_EQ(capture.count("[FenceGL] Fence creation failed"), 1u);
  EXPECT_FALSE(server.waitIfFence());
  server.sync();
  EXPECT_TRUE(server.isFence());
  EXPECT_TRUE(server.waitIfFence());
  EXPECT_FALSE(server.isFence()) << "a server wait deletes the sync object";

  FenceGL client(FenceGL::SYNC_CLIENT);
  client.sync();
  client.wait();
  EXPECT_TRUE(client.isFence()) << "a client wait keeps it";
  client.destroy();
  EXPECT_FALSE(client.isFence());
  EXPECT_EQ(capture.count("[FenceGL] Fence creation failed"), 1u);
}

TEST_F(GLResources, SamplerFiltersAndWrapModes)
{
  struct Case
  {
    TextureFilter minFilter, mipmapFilter;
    GLenum expected;
  };
  const Case cases[] = {{TEX_FILTER_NEAREST, TEX_FILTER_NONE, GL_NEAREST},
                        {TEX_FILTER_NONE, TEX_FILTER_NONE, GL_LINEAR},
                        {TEX_FILTER_NEAREST, TEX_FILTER_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
                        {TEX_FILTER_NEAREST, TEX_FILTER_LINEAR, GL_NEAREST_MIPMAP_LINEAR},
                        {TEX_FILTER_LINEAR, TEX_FILTER_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
                        {TEX_FILTER_NONE, TEX_FILTER_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
  for (const Case& c : cases)
  {
    SamplerProperties properties;
    properties.minFilter = c.minFilter;
    properties.mipmapFilter = c.mipmapFilter;
    properties.magFilter = TEX_FILTER_NONE;
    properties.sAddressMode = TEX_ADDRESS_CLAMP_BORDER;
    properties.borderColor = SbColorRGBA(SbVec4f(0.25f, 0.5f, 0.75f, 1.0f));
    SamplerGL sampler;
    sampler.create(properties);
    GLint value = 0;
    glGetSamplerParameteriv(sampler.getId(), GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(static_cast<GLenum>(value), c.expected);
    glGetSamplerParameteriv(sampler.getId(), GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(static_cast<GLenum>(value), GLenum(GL_LINEAR));
    glGetSamplerParameteriv(sampler.getId(), GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(static_cast<GLenum>(value), GLenum(GL_CLAMP_TO_BORDER));
    GLfloat border[4] = {};
    glGetSamplerParameterfv(sampler.getId(), GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_FLOAT_EQ(border[2], 0.75f);
    sampler.destroy();
    EXPECT_FALSE(glIsSampler(sampler.getId()));
  }
}

// Textures.

TEST_F(GLResources, DefaultTextureHasOneEmptyLevelAndNeutralParameters)
{
  TextureGL texture;
  texture.create(TextureProperties());
  ASSERT_NE(texture.getId(), 0u);
  EXPECT_FALSE(texture.isDirty());
  glBindTexture(GL_TEXTURE_2D, texture.getId());
  EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 1);
  EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  EXPECT_EQ(value, GL_NEAREST);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
  EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &value);
  EXPECT_EQ(value, 1000);
  GLint swizzle[4] = {};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  EXPECT_EQ(swizzle[1], GL_GREEN);
  EXPECT_EQ(swizzle[2], GL_BLUE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(GLResources, TextureRoundTrips2D3DAndCubeFacesInOrder)
{
  // The caller's binding survives every operation.
  GLuint callers = 0;
  glGenTextures(1, &callers);
  glBindTexture(GL_TEXTURE_2D, callers);

  std::vector<unsigned char> texels2D = ramp(4 * 4 * 4);
  TextureProperties plane;
  plane.width = plane.height = 4;
  plane.imgData = {texels2D.data()};
  TextureGL texture2D;
  texture2D.create(plane);
  texture2D.readbackData();
  ASSERT_EQ(texture2D.getDataSize(), 64u);
  EXPECT_EQ(std::vector<unsigned char>(texture2D.getData(), texture2D.getData() + 64), texels2D);

  std::vector<unsigned char> texels3D = ramp(2 * 2 * 3 * 4, 7);
  TextureProperties volume;
  volume.texType = TEXTURE_3D;
  volume.width = volume.height = 2;
  volume.depth = 3;
  volume.immutableStorage = true;
  volume.imgData = {texels3D.data()};
  TextureGL texture3D;
  texture3D.create(volume);
  texture3D.readbackData();
  ASSERT_EQ(texture3D.getDataSize(), texels3D.size());
  EXPECT_EQ(std::vector<unsigned char>(texture3D.getData(), texture3D.getData() + texels3D.size()), texels3D);

  std::vector<std::vector<unsigned char>> faces;
  TextureProperties cube;
  cube.texType = TEXTURE_CUBE_MAP;
  cube.width = cube.height = 4;
  for (unsigned char f = 0; f < 6; ++f)
  {
    faces.push_back(std::vector<unsigned char>(64, static_cast<unsigned char>(10 * (f + 1))));
    cube.imgData.push_back(faces.back().data());
  }
  TextureGL cubeTexture;
  cubeTexture.create(cube);
  cubeTexture.readbackData();
  ASSERT_EQ(cubeTexture.getDataSize(), 384u);
  for (size_t f = 0; f < 6; ++f)
    EXPECT_EQ(cubeTexture.getData()[f * 64 + 17], faces[f][0]) << "face " << f;

  // A region of face 9 lands on -Z; row length 16 reads source rows 16 texels apart.
  std::vector<unsigned char> source(16 * 2 * 4, 0);
  std::fill(source.begin(), source.begin() + 16, 200);
  std::fill(source.begin() + 64, source.begin() + 80, 201);
  TextureDataProperties region;
  region.width = 4;
  region.height = 2;
  region.face = 9;
  region.rowLength = 16;
  region.imgData = source.data();
  cubeTexture.updateData(region);
  cubeTexture.readbackData();
  EXPECT_EQ(cubeTexture.getData()[5 * 64], 200);
  EXPECT_EQ(cubeTexture.getData()[5 * 64 + 16], 201);
  EXPECT_EQ(cubeTexture.getData()[4 * 64], faces[4][0]);
  GLint rowLength = -1;
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(rowLength, 0);

  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), callers);
  glDeleteTextures(1, &callers);
}

TEST_F(GLResources, LevelsLayersAndCubeMapFaceCounts)
{
  LogCapture capture;
  std::vector<std::vector<unsigned char>> blocks;
  auto block = [&blocks](size_t size) {
    blocks.push_back(std::vector<unsigned char>(size, 1));
    return static_cast<void*>(blocks.back().data());
  };
  blocks.reserve(32);

  TextureProperties layers;
  layers.texType = TEXTURE_1D_ARRAY;
  layers.width = 8;
  layers.height = 4;
  layers.imgData = {block(8 * 4 * 4), block(4 * 4 * 4), block(2 * 4 * 4)};
  TextureGL array;
  array.create(layers);
  glBindTexture(GL_TEXTURE_1D_ARRAY, array.getId());
  for (GLint level = 0; level < 3; ++level)
  {
    EXPECT_EQ(levelParameter(GL_TEXTURE_1D_ARRAY, level, GL_TEXTURE_WIDTH), 8 >> level);
    EXPECT_EQ(levelParameter(GL_TEXTURE_1D_ARRAY, level, GL_TEXTURE_HEIGHT), 4) << "layers never shrink";
  }
  glBindTexture(GL_TEXTURE_1D_ARRAY, 0);

  TextureProperties cube;
  cube.texType = TEXTURE_CUBE_MAP;
  cube.width = cube.height = 4;
  for (int i = 0; i < 13; ++i)
    cube.imgData.push_back(block(i < 6 ? 64 : 16));
  TextureGL cubeTexture;
  cubeTexture.create(cube);
  EXPECT_EQ(capture.count("[TextureGL] Texture cubemap needs 6 faces for each mipmap levels."), 1u);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTexture.getId());
  EXPECT_EQ(levelParameter(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 1, GL_TEXTURE_WIDTH), 2);
  EXPECT_EQ(levelParameter(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 2, GL_TEXTURE_WIDTH), 0) << "only whole levels";
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

  TextureProperties compressed;
  compressed.compressedImage = true;
  compressed.imgData = {block(16)};
  TextureGL noSize;
  noSize.create(compressed);
  EXPECT_EQ(capture.count("[TextureGL] Compressed texture must specify a size."), 1u);
  compressed.imgData.clear();
  compressed.immutableStorage = true;
  TextureGL noData;
  noData.create(compressed);
  EXPECT_EQ(capture.count("[TextureGL] Creating a compressed texture without providing its data is not allowed."), 1u);
}

TEST_F(GLResources, ResizeReadBackSizesAndTypeChanges)
{
  LogCapture capture;
  TextureProperties immutable;
  immutable.width = immutable.height = 4;
  immutable.immutableStorage = true;
  TextureGL fixed;
  fixed.create(immutable);
  fixed.readbackData();
  fixed.resize(64, 32, 1);
  EXPECT_NE(capture.text().find("[TextureGL] Immutable textures dimensions and format can not be modified after creation."),
            std::string::npos);
  EXPECT_EQ(fixed.getWidth(), 4u);
  EXPECT_EQ(fixed.getDataSize(), 64u) << "the client copy stays";

  TextureGL texture;
  texture.create(TextureProperties());
  texture.resize(64, 32, 1);
  texture.readbackData();
  EXPECT_EQ(texture.getDataSize(), 64u * 32u * 4u);

  TextureProperties depthStencil;
  depthStencil.width = depthStencil.height = 2;
  depthStencil.texFormat = TEX_FORMAT_DEPTH32F_STENCIL8;
  depthStencil.imgFormat = SbEnums::IMG_FORMAT_DEPTH_STENCIL;
  TextureGL packed;
  packed.create(depthStencil);
  EXPECT_EQ(packed.getDataType(), GLenum(GL_FLOAT_32_UNSIGNED_INT_24_8_REV));
  EXPECT_EQ(packed.computeTextureSize(), 2u * 2u * 8u);

  // Same type: same name, nothing marked. Another type: a new name, the attaching targets marked.
  BaseResourceGL renderTarget;
  texture.addParent(&renderTarget);
  renderTarget.setDirty(false);
  const GLuint name = texture.getId();
  texture.update(TextureProperties());
  EXPECT_EQ(texture.getId(), name);
  EXPECT_FALSE(renderTarget.isDirty());
  TextureProperties volume;
  volume.texType = TEXTURE_3D;
  texture.update(volume);
  EXPECT_TRUE(renderTarget.isDirty());
  EXPECT_NE(texture.getId(), 0u);
  EXPECT_TRUE(glIsTexture(texture.getId()));
  texture.removeParent(&renderTarget);
}

TEST_F(GLResources, ClearingAnAttachedTextureReadsBackTheColour)
{
  TextureProperties properties;
  properties.width = properties.height = 4;
  TextureGL texture;
  texture.create(properties);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getId(), 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 4, 4);
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER;
  clear.clearColors[0] = SbVec4f(1.0f, 0.5f, 0.0f, 1.0f);
  utils::GL::clearCurrentFrameBuffer(clear);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  texture.readbackData();
  ASSERT_EQ(texture.getDataSize(), 64u);
  for (size_t texel = 0; texel < 16; ++texel)
  {
    EXPECT_EQ(texture.getData()[texel * 4 + 0], 255);
    EXPECT_NEAR(texture.getData()[texel * 4 + 1], 128, 1);
    EXPECT_EQ(texture.getData()[texel * 4 + 2], 0);
  }
  std::array<unsigned char, 8> bounded{};
  bounded.fill(9);
  EXPECT_EQ(texture.copyData(bounded.data(), 4), 4u);
  EXPECT_EQ(bounded[4], 9);

  DepthStencilProperties depth;
  depth.depthFunc = SbEnums::COMP_FUNC_GREATER_EQUAL;
  depth.enableDepthWrite = false;
  utils::GL::setDepthParameters(depth);
  GLint func = 0;
  GLboolean mask = GL_TRUE;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(func, GL_GEQUAL);
  EXPECT_EQ(mask, GL_FALSE);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  depth.enableDepthTest = false;
  utils::GL::setDepthParameters(depth);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GLResources, TextureImageDescribesItselfOnlyWhenSomethingChanged)
{
  TextureGL texture;
  TextureProperties properties;
  properties.texType = TEXTURE_2D_ARRAY;
  properties.width = properties.height = 2;
  properties.depth = 4;
  texture.create(properties);
  TextureImageProperties image;
  image.name = "destination";
  image.unit = 2;
  image.layer = -1;
  image.access = SbEnums::READ_WRITE;
  TextureImageGL textureImage;
  textureImage.create(image, &texture);
  EXPECT_TRUE(textureImage.isLayered());
  EXPECT_EQ(textureImage.getLayer(), 0);
  EXPECT_EQ(textureImage.getParameter()->getName(), "destination");
  EXPECT_EQ(textureImage.getParameter()->getValue(), 2);
  EXPECT_FALSE(textureImage.isValid());
  textureImage.bind();
  EXPECT_TRUE(textureImage.isValid());
  textureImage.update(image, &texture);
  EXPECT_TRUE(textureImage.isValid()) << "equal description: unchanged";
  image.access = SbEnums::WRITE;
  image.layer = 3;
  image.name = "renamed";
  textureImage.update(image, &texture);
  EXPECT_FALSE(textureImage.isValid());
  EXPECT_FALSE(textureImage.isLayered());
  EXPECT_EQ(textureImage.getLayer(), 3);
  EXPECT_EQ(textureImage.getAccess(), GLenum(GL_WRITE_ONLY));
  EXPECT_EQ(textureImage.getParameter()->getName(), "renamed");
}

// Shaders.

TEST_F(GLResources, CompileErrorsKeepTheCompilersTextWithoutTerminator)
{
  ShaderObjectProperties broken;
  broken.sourceCode = "#version 410\nvoid main() { this is not glsl }";
  ShaderObjectGL object;
  EXPECT_FALSE(object.create(broken));
  std::string text;
  object.getErrorMessage(text);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\0');
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_EQ(text.size(), std::strlen(text.c_str()));
  object.destroy();

  ShaderObjectProperties rayGen;
  rayGen.type = SbEnums::SHADER_TYPE_RAY_GEN;
  rayGen.sourceCode = "void main() {}";
  ShaderObjectGL noStage;
  EXPECT_FALSE(noStage.create(rayGen));
  std::string none;
  noStage.getErrorMessage(none);
  EXPECT_TRUE(none.empty());
  while (glGetError() != GL_NO_ERROR)
  {
  }
}

TEST_F(GLResources, LinkedProgramReflectsUniformsAttributesAndBlocks)
{
  ShaderObjectGL vertex, fragment;
  ShaderProgramGL program;
  ASSERT_TRUE(program.create(ShaderProgramProperties(),
                             {compile(vertex, SbEnums::SHADER_TYPE_VERTEX, vertexSource),
                              compile(fragment, SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource)}));
  const int colors = program.getUniformLocation("colors");
  ASSERT_GE(colors, 0);
  EXPECT_EQ(program.getUniformLocation("colors[0]"), colors);
  EXPECT_EQ(program.getUniformLocation("colors[1]"), colors + 1);
  EXPECT_EQ(program.getUniformLocation("colors[2]"), colors + 2);
  EXPECT_EQ(program.getUniformLocation("removedByTheCompiler"), -1);
  EXPECT_GE(program.getAttribLocation("position"), 0);
  EXPECT_EQ(program.getAttribLocation("unusedAttribute"), -1);
  EXPECT_EQ(program.getShaderMergedUniform(), -1);

  BufferGL buffer;
  buffer.create(bufferRecord(64, nullptr));
  ShaderBufferProperties lights;
  lights.type = SbEnums::UNIFORM_BUFFER;
  lights.name = "Lights";
  ShaderBufferGL uniformBlock;
  uniformBlock.create(lights, &buffer);
  program.setShaderBufferBlockBinding(&uniformBlock, 5);
  const GLuint blockIndex = glGetUniformBlockIndex(program.getProgram(), "Lights");
  GLint binding = -1;
  glGetActiveUniformBlockiv(program.getProgram(), blockIndex, GL_UNIFORM_BLOCK_BINDING, &binding);
  EXPECT_EQ(binding, 5);
  ShaderBufferProperties missing;
  missing.name = "NoSuchBlock";
  ShaderBufferGL missingBlock;
  missingBlock.create(missing, &buffer);
  program.setShaderBufferBlockBinding(&missingBlock, 6); // binds nothing, reports nothing
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // Parameters upload their current value; arrays with their current length.
  program.use(3);
  ShaderParameterArray4f values;
  values.name = "colors";
  values.value = {SbVec4f(1, 2, 3, 4), SbVec4f(5, 6, 7, 8), SbVec4f(9, 10, 11, 12), SbVec4f(13, 14, 15, 16)};
  ShaderParameterArrayGL4f parameter;
  parameter.create(values);
  parameter.send(colors);
  values.value = {SbVec4f(-1, -2, -3, -4), SbVec4f(-5, -6, -7, -8)};
  values.name = "ignored";
  parameter.update(values);
  EXPECT_EQ(parameter.getName(), "colors");
  parameter.send(colors);
  GLfloat read[4] = {};
  glGetUniformfv(program.getProgram(), colors + 1, read);
  EXPECT_FLOAT_EQ(read[0], -5.0f);
  glGetUniformfv(program.getProgram(), colors + 2, read);
  EXPECT_FLOAT_EQ(read[0], 9.0f) << "the third element was not uploaded again";
  glUseProgram(0);
  vertex.destroy();
  fragment.destroy();
  program.destroy();
  EXPECT_EQ(program.getProgram(), 0u);
}

// Queries, viewports and compute dispatches.

TEST_F(GLResources, QueriesViewportsAndOneShotComputes)
{
  QueryProperties stamp;
  stamp.type = SbEnums::QUERY_TIMESTAMP;
  QueryGL timestamp;
  timestamp.create(stamp);
  timestamp.begin(); // a timestamp is taken at end()
  timestamp.end();
  EXPECT_GT(timestamp.getResult().timeStamp, 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  timestamp.destroy();

  QueryProperties any;
  any.type = SbEnums::QUERY_ANY_SAMPLES_PASSED;
  QueryGL anySamples;
  anySamples.create(any);
  anySamples.begin();
  anySamples.end();
  EXPECT_FALSE(anySamples.getResult().anySamplesPassed);
  anySamples.destroy();

  ViewportProperties properties;
  properties.region = SbVec4i32(3, 4, 50, 60);
  properties.nearClipMapping = 0.25f;
  ViewportGL viewport;
  viewport.create(properties);
  viewport.use();
  GLint region[4] = {};
  glGetIntegerv(GL_VIEWPORT, region);
  EXPECT_EQ(region[2], 50);
  EXPECT_EQ(region[1], 4);
  GLfloat range[2] = {};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_FLOAT_EQ(range[0], 0.25f);

  ShaderObjectGL shader;
  ShaderObjectProperties source;
  source.type = SbEnums::SHADER_TYPE_COMPUTE;
  source.sourceCode = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}";
  ASSERT_TRUE(shader.create(source));
  ShaderProgramGL program;
  ASSERT_TRUE(program.create(ShaderProgramProperties(), {shader.getShaderObject()}));
  program.use(3);
  ComputeProperties once;
  once.oneShot = true;
  ComputeGL compute;
  compute.create(once, std::make_shared<ShaderStateCoreProperties>());
  EXPECT_TRUE(compute.shouldExecute());
  compute.dispatch();
  EXPECT_FALSE(compute.shouldExecute()) << "a one-shot compute runs once";
  compute.update(once, std::make_shared<ShaderStateCoreProperties>());
  EXPECT_TRUE(compute.shouldExecute()) << "and once more after an update";
  ComputeGL repeated;
  repeated.create(ComputeProperties(), nullptr);
  repeated.dispatch();
  EXPECT_TRUE(repeated.shouldExecute());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glUseProgram(0);
  shader.destroy();
  program.destroy();
}

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <gtest/gtest.h>

#include <limits>

using namespace dazeridodeda;

// Resource records.

TEST(TextureProperties, DefaultIsOneTexelRgba8WithoutData)
{
  TextureProperties t;
  EXPECT_EQ(t.texType, TEXTURE_2D);
  EXPECT_EQ(t.texFormat, TEX_FORMAT_RGBA8);
  EXPECT_EQ(t.imageUsage, static_cast<uint32_t>(SbEnums::IMG_USAGE_DATA));
  EXPECT_EQ(t.maxLevel, 1000);
  EXPECT_EQ(t.swizzleMask[1], TEX_SWIZZLE_GREEN);
  EXPECT_EQ(static_cast<int>(t.swizzleMask[1]), 2);
  EXPECT_EQ(t.getNumFaces(), 0u);
  EXPECT_EQ(t.getNumLevels(), 1);
  EXPECT_EQ(t.voxelSizeBytes(), 4u);
  EXPECT_EQ(t.imageSize(0), 4u);
}

TEST(TextureProperties, SizesPerLevelAndType)
{
  TextureProperties t;
  t.width = 256;
  t.height = 128;
  t.imgFormat = SbEnums::IMG_FORMAT_RGB;
  EXPECT_EQ(t.imageSize(1), 128u * 64u * 3u);
  EXPECT_EQ(t.imageSize(9), 3u);

  t.width = t.height = 4;
  t.depth = 8;
  t.imgFormat = SbEnums::IMG_FORMAT_RGBA;
  EXPECT_EQ(t.imageSize(0), 64u);
  t.texType = TEXTURE_3D;
  EXPECT_EQ(t.imageSize(0), 512u);
  t.texType = TEXTURE_CUBE_MAP_ARRAY;
  EXPECT_EQ(t.imageSize(0), 512u);
}

TEST(TextureProperties, FacesAndLevelsFromTheSuppliedData)
{
  TextureProperties t;
  t.texType = TEXTURE_CUBE_MAP;
  t.imgData.assign(12, nullptr);
  EXPECT_EQ(t.getNumFaces(), 6u);
  EXPECT_EQ(t.getNumLevels(), 2);
  t.imgData.assign(4, nullptr);
  EXPECT_EQ(t.getNumFaces(), 4u);
  EXPECT_EQ(t.getNumLevels(), 1);

  t.compressedImage = true;
  t.compressedImgSize = {100, 30, 8};
  EXPECT_EQ(t.imageSize(1), 30u);
  EXPECT_EQ(t.imageSize(3), 0u); // past the sizes given: no read outside the list
  EXPECT_EQ(t.getNumLevels(), 3);
}

TEST(TextureProperties, ComponentCounts)
{
  struct Case
  {
    int format;
    int components;
  };
  const Case cases[] = {{SbEnums::IMG_FORMAT_DEPTH_STENCIL, 1}, {SbEnums::IMG_FORMAT_BLUE_INTEGER, 1},
                        {SbEnums::IMG_FORMAT_RG_INTEGER, 2},    {SbEnums::IMG_FORMAT_BGR, 3},
                        {SbEnums::IMG_FORMAT_BGRA_INTEGER, 4},  {19, 4},
                        {200, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(TextureProperties::numComponents(static_cast<SbEnums::ImageDataFormat>(c.format)), c.components)
      << c.format;

  TextureDataProperties sub;
  sub.width = sub.height = 2;
  sub.depth = 1;
  sub.imgFormat = SbEnums::IMG_FORMAT_RG;
  sub.imgDataType = SbDataType::FLOAT;
  EXPECT_EQ(sub.texelSize(), 8u);
  EXPECT_EQ(sub.subImageSize(), 32u);
  EXPECT_TRUE(sub.copyData);
  EXPECT_TRUE(sub.deleteData);
}

TEST(RecordEquality, RenderTargetsCompareAttachmentsInOrderOnly)
{
  RenderTextureProperty color;
  color.handle = TextureHandle(1);
  RenderTextureProperty depth;
  depth.handle = TextureHandle(2);
  depth.attachment = DEPTH_ATTACHMENT;

  RenderTargetProperties a, b;
  EXPECT_GE(a.renderTargets.capacity(), 2u);
  a.renderTargets = {color, depth};
  b.renderTargets = {color, depth};
  b.sRGB = true;
  EXPECT_TRUE(a == b);
  b.renderTargets = {depth, color};
  EXPECT_TRUE(a != b);
}

TEST(RecordEquality, TextureImagesDifferingInAccessAreUnequal)
{
  TextureImageProperties a, b;
  EXPECT_EQ(a.layer, -1);
  EXPECT_TRUE(a == b);
  b.access = SbEnums::WRITE;
  EXPECT_TRUE(a != b);
}

TEST(ResourceRecords, Defaults)
{
  VertexBufferProperties vertex;
  EXPECT_EQ(vertex.attribType, SbDataType::FLOAT);
  EXPECT_EQ(vertex.attribComponentsCount, 3);
  EXPECT_FALSE(vertex.bufferHandle.isValid());
  EXPECT_EQ(IndexBufferProperties().dataType, SbDataType::UNSIGNED_INT32);
  EXPECT_EQ(QueryResult().timeStamp, 0u);
  EXPECT_EQ(ComputeProperties().numGroups, SbVec3i32(1, 1, 1));
  EXPECT_EQ(RayTracingParameters().maxRayRecursionDepth, 1u);

  SamplerProperties sampler;
  EXPECT_EQ(sampler.sAddressMode, TEX_ADDRESS_REPEAT);
  EXPECT_EQ(sampler.mipmapFilter, TEX_FILTER_LINEAR);
  EXPECT_EQ(sampler.borderColor, SbColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));

  ViewportProperties viewport;
  EXPECT_EQ(viewport.farClipMapping, 1.0f);
  EXPECT_EQ(viewport.renderScale, 1.0f);
}

// Draw and graphics-state records.

TEST(GfxState, DefaultsAndEqualityOfDisabledParts)
{
  GfxStateProperties a, b;
  EXPECT_TRUE(a == b);
  b.scissortTest.region = SbVec4us(1, 2, 3, 4); // scissor still off
  EXPECT_TRUE(a != b);

  DepthStencilProperties ds1, ds2;
  EXPECT_FALSE(ds1.enableStencilTest);
  ds2.backStencilState.stencilRefValue = 1;
  EXPECT_TRUE(ds1 != ds2);

  TargetOutputProperties t1, t2;
  t2.srcAlphaBlendFactor = SbEnums::BLEND_SRC_ALPHA; // blending off
  EXPECT_TRUE(t1 != t2);
}

TEST(GfxState, RasterizerDefaultsAndNaN)
{
  RasterizerProperties r;
  EXPECT_EQ(r.fillMode, FILL_SOLID);
  EXPECT_EQ(r.cullMode, CULL_BACK);
  EXPECT_EQ(r.frontFaceWinding, FRONT_FACE_CCW);
  EXPECT_EQ(r.offsetMode, 1);
  EXPECT_EQ(r.depthBias, 0.0f);
  EXPECT_EQ(r.lineStipple.pattern, 0xFFFF);
  EXPECT_TRUE(r == RasterizerProperties());

  r.lineWidth = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(r == r);
  EXPECT_TRUE(r != r);

  RasterizerProperties zero, negativeZero;
  negativeZero.depthBias = -0.0f;
  EXPECT_TRUE(zero == negativeZero); // compared by value
}

TEST(ShaderState, ClipPlanesCompareByteForByte)
{
  ClipPlaneProperties a, b;
  EXPECT_TRUE(a == b);
  b.planeEquation[5] = SbVec4f(1, 0, 0, 0); // plane 5 disabled
  EXPECT_TRUE(a != b);
  b.planeEquation[5] = SbVec4f(-0.0f, 0, 0, 0);
  EXPECT_TRUE(a != b);
  b.planeEquation[5] = SbVec4f(0, 0, 0, 0);
  b.enable(5, true);
  EXPECT_TRUE(b.isEnabled(5));
  EXPECT_TRUE(a != b);
  b.enable(5, false);
  EXPECT_TRUE(a == b);
}

TEST(ShaderState, TextureUnitsIgnoredWhileNoneEnabled)
{
  TextureSamplerProperties a, b;
  b.textures[3] = TextureHandle(9);
  EXPECT_TRUE(a == b);
  a.setEnabled(0, true);
  b.setEnabled(0, true);
  b.textures[3] = TextureHandle();
  EXPECT_TRUE(a == b);
  b.textures[31] = TextureHandle(1);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a.enabled(32)); // index taken modulo 32
}

TEST(ShaderState, LegacyDefaults)
{
  MaterialProperties m;
  EXPECT_EQ(m.diffuseColor[0], SbVec4f(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_EQ(m.diffuseColor[1], SbVec4f(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_EQ(m.specularColor[1], SbVec4f(0, 0, 0, 0));
  EXPECT_EQ(m.emissiveColor[0], SbVec4f(0, 0, 0, 0));

  LightParametersProperties lights;
  EXPECT_EQ(lights.spotDirection[7], SbVec4f(0, 0, -1, 0));
  EXPECT_EQ(lights.spotCutoff[0], 180.0f);
  EXPECT_FALSE(lights.isEnabled(0));

  EXPECT_EQ(TransformProperties().model, SbMatrix::identity());
  EXPECT_EQ(TransformProperties().getHash(), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(ViewProperties().depthRange, SbVec2f(0, 1));
  EXPECT_EQ(TexGenProperties().coordsFlag, 0);
  EXPECT_EQ(TexEnvProperties().areaLightTexUnit, -1);
  EXPECT_EQ(TexEnvProperties().envMapMatrix, SbMatrix3());
  EXPECT_EQ(FogProperties().fogType, 1);
  EXPECT_EQ(AlphaTestProperties().alphaFunc, SbEnums::COMP_FUNC_ALWAYS);
  EXPECT_EQ(ShaderStateCoreProperties().patchVertices, 1);
}

TEST(CommandArguments, Defaults)
{
  ClearTargetProperties clear;
  EXPECT_EQ(clear.clearFlags, 0);
  EXPECT_EQ(clear.clearColors[7], SbVec4f(0, 0, 0, 1));
  EXPECT_EQ(clear.clearDepth, 1.0f);
  EXPECT_EQ(clear.stencilMask, 0xFFFFFFFFu);

  EXPECT_TRUE(MemoryBarrierBitField(-1) == MemoryBarrierBitField(static_cast<int>(SbEnums::MEM_ALL)));
  EXPECT_EQ(MemoryBarrierBitField().getValue(), 0);

  TransformFeedbackProperties feedback;
  EXPECT_EQ(feedback.feedbackType, FEEDBACK_SEPARATE_ATTRIBS);
  EXPECT_EQ(feedback.primitiveType, PRIM_TRIANGLE);
  EXPECT_TRUE(feedback.disableRasterization);
  EXPECT_EQ(TransformFeedbackProperties(3).outputBuffers.size(), 3u);

  DrawPrimitive primitive;
  EXPECT_EQ(primitive.numInstances, 1u);
  EXPECT_EQ(primitive.primitiveRestartIndex, 0xFFFFFFFFu);
  EXPECT_FALSE(primitive.indexBuffer.isValid());
}

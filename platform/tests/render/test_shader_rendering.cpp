// Shader programs from in-memory files, textures and the render action, read back by pixels.
#include "render_test_util.h"

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoRef.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTextureCoordinate3.h>

#include <cmath>

namespace
{
const char* const kTintHeader = R"(#ifndef QLNTEST_TINT_H
#define QLNTEST_TINT_H
#ifdef RED_ONLY
#define TINT vec4(1.0, 0.0, 0.0, 1.0)
#else
#define TINT vec4(1.0)
#endif
#endif
)";

const char* const kCheckerFragment = R"(//!qln_include <qlntest/tint.h>
//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
//!qln_include <qlntest/tint.h>
uniform sampler2D checker;
uniform vec4 scale;
void main()
{
  QlnDepthPeelingOutputColor(texture(checker, QlnFragmentTexCoord(0).xy) * scale * TINT);
}
)";

// Vertex stage placing the quad's coordinates directly in clip space.
const char* const kClipSpaceVertex = R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
//!qln_include <Quillon/qlnShaderVariables.h>
void main()
{
  gl_Position = QlnVertexPosition();
  QlnSetTexCoord(0, QlnVertexTexCoord(0));
}
)";

std::array<int, 4> texel(int i, int j) { return {i * 60 + 10, j * 60 + 10, ((i + j) % 2) * 200 + 20, 255}; }

// A quad covering the viewport in clip space, texture coordinates 0 to 1.
SoSeparator* clipSpaceQuad()
{
  auto* root = new SoSeparator;
  auto* coords = new SoCoordinate3;
  coords->point.setValues(0, 4, std::array<SbVec3f, 4>{SbVec3f(-1, -1, 0), SbVec3f(1, -1, 0), SbVec3f(1, 1, 0),
                                                       SbVec3f(-1, 1, 0)}.data());
  auto* texCoords = new SoTextureCoordinate2;
  texCoords->point.setValues(0, 4, std::array<SbVec2f, 4>{SbVec2f(0, 0), SbVec2f(1, 0), SbVec2f(1, 1), SbVec2f(0, 1)}.data());
  root->addChild(coords);
  root->addChild(texCoords);
  root->addChild(new SoFaceSet);
  return root;
}

class ShaderRendering : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    SoDB::init();
    SoInput::addInMemoryTextFile("qlntest/tint.h", kTintHeader);
    SoInput::addInMemoryTextFile("qlntest/checker_frag.glsl", kCheckerFragment);
    SoInput::addInMemoryTextFile("qlntest/clip_vert.glsl", kClipSpaceVertex);
  }

  // Program: clip-space vertex stage and the given fragment file; the checker on unit 0.
  void buildCheckerScene(const char* fragmentFile)
  {
    m_root = new SoSeparator;
    m_program = new SoShaderProgram;
    m_program->setVertexShader(0, "qlntest/clip_vert.glsl");
    SoFragmentShader* fragment = m_program->setFragmentShader(1, fragmentFile);
    fragment->addShaderParameter<SoShaderParameter1i>("checker", 0);
    m_scale = fragment->addShaderParameter<SoShaderParameter4f>("scale", SbVec4f(1.f, 1.f, 1.f, 1.f));
    auto* texture = new SoTexture2;
    std::vector<unsigned char> image;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        for (int c : texel(i, j))
          image.push_back(static_cast<unsigned char>(c));
    texture->image.setValue(SbVec2s(4, 4), 4, image.data());
    texture->minFilter.setValue(SoTexture::NEAREST);
    texture->magFilter.setValue(SoTexture::NEAREST);
    m_root->addChild(texture);
    m_root->addChild(m_program.ptr());
    m_root->addChild(clipSpaceQuad());
  }

  SoRef<SoSeparator> m_root;
  SoRef<SoShaderProgram> m_program;
  SoShaderParameter4f* m_scale = nullptr;
};
} // namespace

TEST_F(ShaderRendering, CheckerTextureFromInMemoryProgramWithIncludes)
{
  RenderTarget target(64, 64);
  ASSERT_TRUE(target.isReady());
  buildCheckerScene("qlntest/checker_frag.glsl");
  PostedErrors errors;
  target.render(m_root.ptr());
  EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
  const auto pixels = target.readBytes();
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      for (int corner = 0; corner < 2; ++corner)
      {
        // Texel centres and texel corners inside the texel both show the texel exactly.
        const int x = i * 16 + (corner ? 1 : 8), y = j * 16 + (corner ? 14 : 8);
        EXPECT_EQ(target.pixel(pixels, x, y), texel(i, j)) << "texel " << i << "," << j << " at " << x << "," << y;
      }

  // A define switches the tint at the next draw.
  m_program->setDefine("RED_ONLY", "1");
  target.render(m_root.ptr());
  auto red = target.readBytes();
  EXPECT_EQ(target.pixel(red, 8 + 16, 8 + 32), (std::array<int, 4>{70, 0, 0, 255}));

  // A parameter scales the colour, without building the program again.
  m_program->removeDefine("RED_ONLY");
  target.render(m_root.ptr());
  SoGLRenderAction probe(SbViewportRegion(64, 64));
  const unsigned built = m_program->bind(probe.getState());
  EXPECT_NE(built, 0u);
  m_scale->value.setValue(SbVec4f(0.5f, 1.f, 0.f, 1.f));
  EXPECT_EQ(m_program->bind(probe.getState()), built);
  EXPECT_TRUE(glIsProgram(built));
  glUseProgram(0);
  target.render(m_root.ptr());
  auto scaled = target.readBytes();
  const auto p = target.pixel(scaled, 8 + 48, 8 + 16);
  EXPECT_NEAR(p[0], 190 / 2, 1);
  EXPECT_EQ(p[1], 70);
  EXPECT_EQ(p[2], 0);
}

TEST_F(ShaderRendering, FailuresPostErrorsNamingTheFile)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  struct Case
  {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"qlntest/broken_frag.glsl", "void main() { this is not glsl; }\n", "qlntest/broken_frag.glsl"},
      {"qlntest/missing_include_frag.glsl", "//!qln_include <qlntest/nowhere.h>\nvoid main() {}\n",
       "qlntest/nowhere.h"},
      {"qlntest/cycle_a.h", "//!qln_include <qlntest/cycle_b.h>\n", "cycle"},
      {"qlntest/unregistered_frag.glsl", nullptr, "qlntest/unregistered_frag.glsl"},
  };
  SoInput::addInMemoryTextFile("qlntest/cycle_b.h", "//!qln_include <qlntest/cycle_a.h>\n");
  for (const Case& c : cases)
  {
    if (c.text)
      SoInput::addInMemoryTextFile(c.file, c.text);
    buildCheckerScene(c.file);
    PostedErrors errors;
    target.render(m_root.ptr());
    EXPECT_TRUE(errors.anyContains(c.expected)) << c.file;
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 4, 4), (std::array<int, 4>{0, 0, 0, 255})) << "nothing drawn for " << c.file;
  }
}

TEST_F(ShaderRendering, SameHeaderIncludedTwiceIsNotACycle)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  // The checker file includes the tint header twice (second time as a sibling, not nested).
  buildCheckerScene("qlntest/checker_frag.glsl");
  PostedErrors errors;
  target.render(m_root.ptr());
  EXPECT_TRUE(errors.messages().empty());
}

TEST_F(ShaderRendering, FloatTexture3DRoundTripsExactly)
{
  const int n = 4;
  RenderTarget target(n * n, n, GL_RGBA32F);
  ASSERT_TRUE(target.isReady());
  SoInput::addInMemoryTextFile("qlntest/fetch3d_frag.glsl", R"(
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
uniform sampler3D volume;
void main()
{
  ivec2 p = ivec2(gl_FragCoord.xy);
  QlnDepthPeelingOutputColor(texelFetch(volume, ivec3(p.x % 4, p.y, p.x / 4), 0));
}
)");
  std::vector<float> values(static_cast<size_t>(n * n * n * 4));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = std::ldexp(static_cast<float>(i * 7919 % 1000) - 500.f, -static_cast<int>(i % 13)) + 1e-7f * i;
  SoRef<SoSeparator> root = new SoSeparator;
  auto* texture = new SoTexture3;
  texture->internalFormat.setValue(SoTexture::RGBA_FLOAT32);
  texture->minFilter.setValue(SoTexture::NEAREST);
  texture->magFilter.setValue(SoTexture::NEAREST);
  texture->setImageData(SbVec3i32(n, n, n), 4, SbDataType::FLOAT, values.data());
  auto* program = new SoShaderProgram;
  program->setVertexShader(0, "qlntest/clip_vert.glsl");
  program->setFragmentShader(1, "qlntest/fetch3d_frag.glsl")->addShaderParameter<SoShaderParameter1i>("volume", 0);
  root->addChild(texture);
  root->addChild(program);
  root->addChild(clipSpaceQuad());

  const auto expectRoundTrip = [&](const char* when) {
    target.render(root.ptr());
    const std::vector<float> read = target.readFloats();
    for (int z = 0; z < n; ++z)
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          for (int c = 0; c < 4; ++c)
          {
            const size_t texelIndex = ((static_cast<size_t>(z) * n + y) * n + x) * 4 + c;
            const size_t pixelIndex = (static_cast<size_t>(y) * n * n + z * n + x) * 4 + c;
            ASSERT_EQ(read[pixelIndex], values[texelIndex]) << when << " texel " << x << "," << y << "," << z;
          }
  };
  expectRoundTrip("first upload");

  // A sub-image update replaces exactly its region.
  std::vector<float> patch(2 * 1 * 2 * 4);
  for (size_t i = 0; i < patch.size(); ++i)
    patch[i] = -1000.f - static_cast<float>(i);
  ASSERT_TRUE(texture->setSubImage(SbBox3i32(SbVec3i32(1, 2, 1), SbVec3i32(2, 2, 2)), patch.data()));
  size_t k = 0;
  for (int z = 1; z <= 2; ++z)
    for (int x = 1; x <= 2; ++x, k += 4)
      for (int c = 0; c < 4; ++c)
        values[((static_cast<size_t>(z) * n + 2) * n + x) * 4 + c] = patch[k + c];
  expectRoundTrip("after the sub-image");
  EXPECT_FALSE(texture->setSubImage(SbBox3i32(SbVec3i32(3, 3, 3), SbVec3i32(4, 3, 3)), patch.data()));
}

TEST_F(ShaderRendering, VertexAttributeBufferFollowsTheVertexIndices)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoInput::addInMemoryTextFile("qlntest/attribute_vert.glsl", R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
in float shade;
out float vShade;
void main()
{
  gl_Position = QlnVertexPosition();
  vShade = shade;
}
)");
  SoInput::addInMemoryTextFile("qlntest/attribute_frag.glsl", R"(
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
in float vShade;
void main()
{
  QlnDepthPeelingOutputColor(vec4(vShade, 1.0 - vShade, 0.0, 1.0));
}
)");
  // Per vertex of the quad (bottom left, bottom right, top right, top left): 0, 0, 1, 1.
  float shades[4] = {0.f, 0.f, 1.f, 1.f};
  SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject(shades, sizeof(shades));
  SoRef<SoSeparator> root = new SoSeparator;
  auto* program = new SoShaderProgram;
  SoVertexShader* vertex = program->setVertexShader(0, "qlntest/attribute_vert.glsl");
  auto* attribute = new SoVertexShaderParameterBufferObject;
  attribute->name.setValue("shade");
  attribute->components.setValue(1);
  attribute->type.setValue(SbDataType::FLOAT);
  attribute->value.setValue(buffer.ptr());
  vertex->parameter.set1Value(0, attribute);
  program->setFragmentShader(1, "qlntest/attribute_frag.glsl");
  root->addChild(program);
  root->addChild(clipSpaceQuad());
  PostedErrors errors;
  target.render(root.ptr());
  ASSERT_TRUE(errors.messages().empty()) << errors.messages().front();
  const auto pixels = target.readBytes();
  int previous = -1;
  for (int y = 0; y < 16; ++y)
  {
    const auto p = target.pixel(pixels, 8, y);
    EXPECT_GT(p[0], previous) << "rises from bottom to top, row " << y;
    EXPECT_NEAR(p[0] + p[1], 255, 1);
    previous = p[0];
  }
  EXPECT_LT(target.pixel(pixels, 8, 0)[0], 16);
  EXPECT_GT(target.pixel(pixels, 8, 15)[0], 239);
}

TEST_F(ShaderRendering, SceneDrawsAgainInANewContextOfTheSameCacheId)
{
  buildCheckerScene("qlntest/checker_frag.glsl");
  for (int round = 0; round < 2; ++round)
  {
    RenderTarget target(64, 64); // a new OpenGL context each round, cache context 0 both times
    ASSERT_TRUE(target.isReady());
    target.render(m_root.ptr());
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 8 + 16, 8 + 48), texel(1, 3)) << "round " << round;
  }
}

TEST_F(ShaderRendering, GeometryAndTessellationStages)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoInput::addInMemoryTextFile("qlntest/pass_vert.glsl", R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
void main() { gl_Position = QlnVertexPosition(); }
)");
  // Keeps the triangles and colours them by a define.
  SoInput::addInMemoryTextFile("qlntest/color_geom.glsl", R"(#version 410 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
out vec4 gColor;
void main()
{
  for (int i = 0; i < 3; ++i)
  {
    gl_Position = gl_in[i].gl_Position;
    gColor = GEOMETRY_COLOR;
    EmitVertex();
  }
  EndPrimitive();
}
)");
  // Moves every vertex left by half the viewport: the right half stays empty.
  SoInput::addInMemoryTextFile("qlntest/shift_tese.glsl", R"(#version 410 core
layout(triangles) in;
out vec4 gColor;
void main()
{
  vec4 p = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +
           gl_TessCoord.z * gl_in[2].gl_Position;
  gl_Position = vec4(p.x * 0.5 - 0.5, p.yzw);
  gColor = vec4(0.0, 0.0, 1.0, 1.0);
}
)");
  SoInput::addInMemoryTextFile("qlntest/gcolor_frag.glsl", R"(
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
in vec4 gColor;
void main() { QlnDepthPeelingOutputColor(gColor); }
)");
  EXPECT_TRUE(SoGeometryShader::isSupported(SoShaderObject::GLSL_PROGRAM));
  struct Case
  {
    bool tessellation;
    std::array<int, 4> left, right;
  };
  const Case cases[] = {{false, {0, 255, 0, 255}, {0, 255, 0, 255}}, {true, {0, 0, 255, 255}, {0, 0, 0, 255}}};
  for (const Case& c : cases)
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* program = new SoShaderProgram;
    program->setVertexShader(0, "qlntest/pass_vert.glsl");
    if (c.tessellation)
      program->setTessellationEvaluationShader(1, "qlntest/shift_tese.glsl");
    else
      program->setGeometryShader(1, "qlntest/color_geom.glsl");
    program->setFragmentShader(2, "qlntest/gcolor_frag.glsl");
    program->setDefine("GEOMETRY_COLOR", "vec4(0.0, 1.0, 0.0, 1.0)");
    root->addChild(program);
    root->addChild(clipSpaceQuad());
    PostedErrors errors;
    target.render(root.ptr());
    EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 3, 8), c.left) << "tessellation " << c.tessellation;
    EXPECT_EQ(target.pixel(pixels, 12, 8), c.right) << "tessellation " << c.tessellation;
  }
}

TEST_F(ShaderRendering, ImageParameterIsWrittenByTheFragments)
{
  RenderTarget target(4, 4);
  ASSERT_TRUE(target.isReady());
  EXPECT_EQ(SoShaderParameterImage::getGLSLFormatLayout(SoTexture::RGBA8), SbString("rgba8"));
  EXPECT_EQ(SoShaderParameterImage::getGLSLFormatLayout(SoTexture::RGBA_FLOAT32), SbString("rgba32f"));
  SoInput::addInMemoryTextFile("qlntest/store_frag.glsl", R"(#version 420 core
layout(IMAGE_FORMAT) uniform image2D target;
out vec4 color;
void main()
{
  ivec2 p = ivec2(gl_FragCoord.xy);
  imageStore(target, p, vec4(p.x / 4.0, p.y / 4.0, 0.5, 1.0));
  color = vec4(0.0);
}
)");
  SoRef<SoSeparator> root = new SoSeparator;
  auto* texture = new SoTexture2;
  std::vector<unsigned char> zeros(4 * 4 * 4, 0);
  texture->image.setValue(SbVec2s(4, 4), 4, zeros.data());
  texture->internalFormat.setValue(SoTexture::RGBA8);
  auto* program = new SoShaderProgram;
  program->setVertexShader(0, "qlntest/clip_vert.glsl");
  SoFragmentShader* fragment = program->setFragmentShader(1, "qlntest/store_frag.glsl");
  program->setDefine("IMAGE_FORMAT", SoShaderParameterImage::getGLSLFormatLayout(SoTexture::RGBA8).getString());
  auto* image = new SoShaderParameterImage;
  image->name.setValue("target");
  image->texture.setValue(texture);
  image->accessMode.setValue(SoShaderParameterImage::READ_WRITE);
  image->unit.setValue(2);
  fragment->parameter.set1Value(0, image);
  root->addChild(program);
  root->addChild(clipSpaceQuad());
  PostedErrors errors;
  target.render(root.ptr());
  ASSERT_TRUE(errors.messages().empty()) << errors.messages().front();
  glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
  GLuint name = texture->getGLTexture(nullptr);
  ASSERT_NE(name, 0u);
  std::vector<unsigned char> written(4 * 4 * 4);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, written.data());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
    {
      const size_t i = (static_cast<size_t>(y) * 4 + x) * 4;
      EXPECT_NEAR(written[i], x * 64, 1) << x << "," << y;
      EXPECT_NEAR(written[i + 1], y * 64, 1) << x << "," << y;
      EXPECT_NEAR(written[i + 2], 128, 1);
    }
}

TEST_F(ShaderRendering, Texture3ImagesOf8And16BitAndFloatSamples)
{
  const int n = 4;
  RenderTarget target(n * n, n, GL_RGBA32F);
  ASSERT_TRUE(target.isReady());
  SoInput::addInMemoryTextFile("qlntest/fetch3d_red_frag.glsl", R"(
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
uniform sampler3D volume;
void main()
{
  ivec2 p = ivec2(gl_FragCoord.xy);
  QlnDepthPeelingOutputColor(vec4(texelFetch(volume, ivec3(p.x % 4, p.y, p.x / 4), 0).r, 0.0, 0.0, 1.0));
}
)");
  struct Case
  {
    SoSFImage::DataType type;
    double scale; // sample value to what the shader reads
  };
  const Case cases[] = {{SoSFImage::UNSIGNED_BYTE, 1.0 / 255.0}, {SoSFImage::UNSIGNED_SHORT, 1.0 / 65535.0},
                        {SoSFImage::FLOAT, 1.0}};
  for (const Case& c : cases)
  {
    const SbDataType type(static_cast<SbDataType::DataType>(c.type));
    std::vector<double> values(static_cast<size_t>(n * n * n));
    std::vector<unsigned char> samples(values.size() * type.getSize());
    for (size_t i = 0; i < values.size(); ++i)
    {
      values[i] = c.type == SoSFImage::FLOAT ? 0.37 * static_cast<double>(i) - 3.0 : static_cast<double>(i * 3 + 1);
      type.cast(values[i], &samples[i * type.getSize()]);
    }
    SoRef<SoSeparator> root = new SoSeparator;
    auto* texture = new SoTexture3;
    texture->images.setValue(SbVec3s(n, n, n), 1, c.type, samples.data());
    texture->minFilter.setValue(SoTexture::NEAREST);
    texture->magFilter.setValue(SoTexture::NEAREST);
    auto* program = new SoShaderProgram;
    program->setVertexShader(0, "qlntest/clip_vert.glsl");
    program->setFragmentShader(1, "qlntest/fetch3d_red_frag.glsl")->addShaderParameter<SoShaderParameter1i>("volume", 0);
    root->addChild(texture);
    root->addChild(program);
    root->addChild(clipSpaceQuad());
    target.render(root.ptr());
    const std::vector<float> read = target.readFloats();
    for (int z = 0; z < n; ++z)
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
          const double expected = values[(static_cast<size_t>(z) * n + y) * n + x] * c.scale;
          const float got = read[(static_cast<size_t>(y) * n * n + z * n + x) * 4];
          ASSERT_NEAR(got, expected, 1e-6) << "type " << c.type << " texel " << x << "," << y << "," << z;
        }
  }
}

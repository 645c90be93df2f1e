// Scenes drawn by the render action: the fixed-function pipeline against the core's GLSL
// transforms and lighting, and a scene file stored through the graphical-test service.
#include "render_test_util.h"

#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/nodes/SoAlgebraicShape.h>
#include <Quillon/nodes/SoBBox.h>
#include <Quillon/SoGLError.h>
#include <Quillon/nodes/SoCamera.h>
#include <Quillon/nodes/SoDepthBuffer.h>
#include <Quillon/nodes/SoPackedColor.h>
#include <Quillon/nodes/SoTranslation.h>
#include <Quillon/nodes/SoTriangleStripSet.h>
#include <Quillon/nodes/SoMultipleInstance.h>
#include <Quillon/nodes/SoClipPlane.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoIndexedFaceSet.h>
#include <Quillon/nodes/SoIndexedFaceSetOutline.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoLight.h>
#include <Quillon/nodes/SoMaterialBinding.h>
#include <Quillon/nodes/SoVertexProperty.h>
#include <Quillon/nodes/SoMaterial.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTextureCoordinate3.h>
#include <Quillon/nodes/SoTransform.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Per-vertex lighting through the core's transforms and lighting functions.
const char* const kLitVertex = R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
//!qln_include <Quillon/qlnShaderState.h>
//!qln_include <Quillon/qlnShaderVariables.h>
void main()
{
  QlnInitVertexData();
  vec4 vertex = QlnVertexPosition();
  vec4 viewPosition = QlnModelViewMatrix() * vertex;
  gl_Position = QlnProjectionMatrix() * viewPosition;
  vec3 normal = normalize(QlnNormalMatrix() * QlnVertexNormal());
  vec4 color = QlnVertexColor();
  QlnSetFrontColor(vec4(QlnComputeFrontLighting(viewPosition.xyz, normal, color.rgb, color.rgb), color.a));
  QlnSetBackColor(vec4(QlnComputeBackLighting(viewPosition.xyz, normal, color.rgb, color.rgb), color.a));
}
)";

const char* const kColorFragment = R"(//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
void main()
{
  if (QlnDepthPeel(gl_FragCoord.xyz))
    QlnDepthPeelingOutputColor(QlnFragmentColor());
  else
    discard;
}
)";

SoSeparator* litCube(SoShaderProgram* program)
{
  auto* root = new SoSeparator;
  auto* camera = new SoPerspectiveCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 6.f));
  camera->nearDistance.setValue(1.f);
  camera->farDistance.setValue(20.f);
  root->addChild(camera);
  auto* light = new SoDirectionalLight;
  light->direction.setValue(SbVec3f(-0.4f, -0.5f, -1.f));
  root->addChild(light);
  auto* material = new SoMaterial;
  material->diffuseColor.setValue(SbColor(0.8f, 0.4f, 0.2f));
  material->specularColor.setValue(SbColor(0.5f, 0.5f, 0.5f));
  material->shininess.setValue(0.3f);
  root->addChild(material);
  auto* transform = new SoTransform;
  transform->rotation.setValue(SbRotation(SbVec3f(1.f, 1.f, 0.f), 0.7f));
  root->addChild(transform);
  if (program != nullptr)
    root->addChild(program);
  root->addChild(new SoCube);
  return root;
}

bool isBackground(const std::array<int, 4>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
} // namespace

TEST(SceneRendering, QlnLitCubeMatchesFixedFunctionCube)
{
  SoDB::init();
  SoInput::addInMemoryTextFile("qlntest/lit_vert.glsl", kLitVertex);
  SoInput::addInMemoryTextFile("qlntest/color_frag.glsl", kColorFragment);
  RenderTarget target(96, 96);
  ASSERT_TRUE(target.isReady());

  SoRef<SoSeparator> fixed = litCube(nullptr);
  target.render(fixed.ptr());
  const auto expected = target.readBytes();

  auto* program = new SoShaderProgram;
  program->setVertexShader(0, "qlntest/lit_vert.glsl");
  program->setFragmentShader(1, "qlntest/color_frag.glsl");
  SoRef<SoSeparator> shaded = litCube(program);
  PostedErrors errors;
  target.render(shaded.ptr());
  ASSERT_TRUE(errors.messages().empty()) << errors.messages().front();
  const auto actual = target.readBytes();

  int covered = 0, silhouetteDifferences = 0;
    for (int y = 1; y < target.height() - 1; ++y)
    for (int x = 1; x < target.width() - 1; ++x)
    {
      const auto e = target.pixel(expected, x, y);
      const auto a = target.pixel(actual, x, y);
      // Coverage of pixels on the silhouette may differ by the rounding of the two transforms.
      bool silhouette = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          silhouette |= isBackground(target.pixel(expected, x + dx, y + dy));
      if (silhouette)
      {
        silhouetteDifferences += e != a;
        continue;
      }
      ++covered;
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(a[c], e[c], 1) << "pixel " << x << "," << y << " channel " << c;
    }
  EXPECT_GT(covered, 1000) << "the cube covers a good part of the frame";
  EXPECT_LT(silhouetteDifferences, 40);
  // Lit faces differ: the light is not along the view direction.
  int minRed = 255, maxRed = 0;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x)
    {
      const auto p = target.pixel(expected, x, y);
      if (!isBackground(p))
      {
        minRed = std::min(minRed, p[0]);
        maxRed = std::max(maxRed, p[0]);
      }
    }
  EXPECT_GT(maxRed - minRed, 20);
}

TEST(SceneRendering, SceneFileRendersToPng)
{
  SoDB::init();
  const char* scene = R"(#Quillon V2.0 ascii
Separator {
  PerspectiveCamera { position 0 0 12 nearDistance 1 farDistance 30 }
  DirectionalLight { direction -0.3 -0.4 -1 }
  Material { diffuseColor 0.9 0.2 0.2 }
  Separator { Translation { translation -2.5 2 0 } Cube { } }
  Material { diffuseColor 0.2 0.8 0.2 }
  Separator { Translation { translation 2.5 2 0 } Sphere { } }
  Material { diffuseColor 0.2 0.3 0.9 }
  Separator { Translation { translation -2.5 -2 0 } Cone { } }
  Material { diffuseColor 0.9 0.8 0.1 }
  Separator { Translation { translation 2.5 -2 0 } Cylinder { } }
}
)";
  SoInput in;
  in.setBuffer(scene, std::strlen(scene));
  SoRef<SoSeparator> root = SoDB::readAll(&in);
  ASSERT_TRUE(root);

  RenderTarget target(128, 128);
  ASSERT_TRUE(target.isReady());
  target.render(root.ptr(), {0.1f, 0.1f, 0.1f, 1.f});
  const auto pixels = target.readBytes();
  // Each quadrant shows its shape in its material's dominant channel.
  const struct
  {
    int x, y, channel;
  } quadrants[] = {{32, 96, 0}, {96, 96, 1}, {32, 32, 2}, {96, 32, 0}};
  for (const auto& q : quadrants)
  {
    const auto p = target.pixel(pixels, q.x, q.y);
    EXPECT_GT(p[q.channel], 60) << q.x << "," << q.y;
    EXPECT_NE(p, (std::array<int, 4>{26, 26, 26, 255})) << "background at " << q.x << "," << q.y;
  }

  // Stored through the graphical-test service, top row first.
  std::vector<unsigned char> topFirst(pixels.size());
  const size_t row = static_cast<size_t>(target.width()) * 4;
  for (int y = 0; y < target.height(); ++y)
    std::memcpy(&topFirst[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(target.height() - 1 - y) * row], row);
  char dir[] = "/tmp/qln_render_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  service.reset();
  service.setOutputDirectory(dir);
  service.setFilePrefix("scene_");
  service.requestFrame(1);
  ASSERT_TRUE(service.isFrameNeeded(1));
  ASSERT_TRUE(service.writeFrame(topFirst.data(), SbVec2i32(target.width(), target.height()), 1));
  const std::string file = service.getLastWrittenFile().toStdString();
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr) << file;
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
  service.reset();
  std::remove(file.c_str());
  std::remove(dir);
}

namespace
{
// A roof of two quads meeting at the ridge x = 0, seen from the front, lit from the left.
SoSeparator* roof(float creaseAngle, const std::vector<SbVec3f>& normals)
{
  auto* root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(2.2f);
  root->addChild(camera);
  auto* light = new SoDirectionalLight;
  light->direction.setValue(SbVec3f(1.f, 0.f, -0.3f));
  root->addChild(light);
  auto* hints = new SoShapeHints;
  hints->creaseAngle.setValue(creaseAngle);
  root->addChild(hints);
  auto* coords = new SoCoordinate3;
  const SbVec3f points[6] = {SbVec3f(-1, -1, 0), SbVec3f(0, -1, 0.6f), SbVec3f(1, -1, 0),
                             SbVec3f(-1, 1, 0),  SbVec3f(0, 1, 0.6f),  SbVec3f(1, 1, 0)};
  coords->point.setValues(0, 6, points);
  root->addChild(coords);
  if (!normals.empty())
  {
    auto* normal = new SoNormal;
    normal->vector.setValues(0, static_cast<int>(normals.size()), normals.data());
    root->addChild(normal);
  }
  auto* faces = new SoIndexedFaceSet;
  const int32_t indices[10] = {0, 1, 4, 3, -1, 1, 2, 5, 4, -1};
  faces->coordIndex.setValues(0, 10, indices);
  root->addChild(faces);
  return root;
}
} // namespace

TEST(SceneRendering, CreaseAngleAndExplicitNormalsShadeFaces)
{
  SoDB::init();
  RenderTarget target(64, 64);
  ASSERT_TRUE(target.isReady());
  const auto ridgeContrast = [&](SoSeparator* scene) {
    SoRef<SoSeparator> root = scene;
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    const auto left = target.pixel(pixels, 31, 32), right = target.pixel(pixels, 32, 32);
    return std::abs(left[0] - right[0]) + std::abs(left[1] - right[1]) + std::abs(left[2] - right[2]);
  };
  EXPECT_GT(ridgeContrast(roof(0.f, {})), 30) << "flat faces meet at a visible ridge";
  EXPECT_LT(ridgeContrast(roof(3.1415927f, {})), 12) << "smoothed normals hide the ridge";
  EXPECT_GT(ridgeContrast(roof(0.5f, {})), 30) << "the ridge angle is above the crease angle";

  // Explicit normals all facing the light give both faces one colour.
  const SbVec3f towardsLight(-1.f, 0.f, 0.3f);
  EXPECT_LT(ridgeContrast(roof(0.f, std::vector<SbVec3f>(6, towardsLight))), 3);
}

TEST(SceneRendering, TextureFromImageFileOnTheFixedFunctionPipeline)
{
  SoDB::init();
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  // 4 x 2 texels, top row first as image files store them.
  std::vector<unsigned char> file;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 4; ++column)
      for (int c : {column * 60 + 20, row * 200 + 30, 90, 255})
        file.push_back(static_cast<unsigned char>(c));
  char dir[] = "/tmp/qln_texfile_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/texels.png";
  ASSERT_TRUE(SoGraphicalTestSingleton::writePng(path, file.data(), 4, 2));

  const auto scene = [&](const std::string& name) {
    auto* root = new SoSeparator;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(SbVec3f(0.f, 0.f, 2.f));
    camera->height.setValue(2.f);
    root->addChild(camera);
    auto* model = new SoLightModel;
    model->model.setValue(SoLightModel::BASE_COLOR);
    root->addChild(model);
    auto* color = new SoBaseColor;
    color->rgb.setValue(SbColor(1.f, 1.f, 1.f));
    root->addChild(color);
    auto* texture = new SoTexture2;
    texture->filename.setValue(name.c_str());
    texture->minFilter.setValue(SoTexture::NEAREST);
    texture->magFilter.setValue(SoTexture::NEAREST);
    root->addChild(texture);
    auto* coords = new SoCoordinate3;
    const SbVec3f corners[4] = {SbVec3f(-1, -1, 0), SbVec3f(1, -1, 0), SbVec3f(1, 1, 0), SbVec3f(-1, 1, 0)};
    coords->point.setValues(0, 4, corners);
    root->addChild(coords);
    auto* texCoords = new SoTextureCoordinate2;
    const SbVec2f uv[4] = {SbVec2f(0, 0), SbVec2f(1, 0), SbVec2f(1, 1), SbVec2f(0, 1)};
    texCoords->point.setValues(0, 4, uv);
    root->addChild(texCoords);
    root->addChild(new SoFaceSet);
    return root;
  };

  SoRef<SoSeparator> root = scene(path);
  target.render(root.ptr());
  const auto pixels = target.readBytes();
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 4; ++column)
    {
      // Image row 0 is the top of the quad: framebuffer rows 4 to 7.
      const auto p = target.pixel(pixels, column * 2 + 1, (1 - row) * 4 + 2);
      const size_t i = (static_cast<size_t>(row) * 4 + column) * 4;
      EXPECT_EQ(p, (std::array<int, 4>{file[i], file[i + 1], file[i + 2], 255})) << column << "," << row;
    }
  std::remove(path.c_str());
  std::remove(dir);

  PostedErrors errors;
  SoRef<SoSeparator> missing = scene("/nonexistent/qln_missing_texture.png");
  target.render(missing.ptr());
  EXPECT_TRUE(errors.anyContains("qln_missing_texture.png"));
}

TEST(SceneRendering, ClipPlaneCutsShapesWithAndWithoutPrograms)
{
  SoDB::init();
  RenderTarget target(32, 32);
  ASSERT_TRUE(target.isReady());
  for (bool withProgram : {false, true})
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
    camera->height.setValue(4.f);
    root->addChild(camera);
    auto* model = new SoLightModel;
    model->model.setValue(SoLightModel::BASE_COLOR);
    root->addChild(model);
    auto* clip = new SoClipPlane;
    clip->plane.setValue(SbPlane(SbVec3f(1.f, 0.f, 0.f), 0.f)); // keeps x >= 0
    root->addChild(clip);
    if (withProgram)
      root->addChild(new SoShaderProgram); // the core's default stages
    root->addChild(new SoCube);
    PostedErrors errors;
    target.render(root.ptr());
    EXPECT_TRUE(errors.messages().empty());
    const auto pixels = target.readBytes();
    EXPECT_TRUE(isBackground(target.pixel(pixels, 12, 16))) << "left half clipped, program " << withProgram;
    EXPECT_EQ(target.pixel(pixels, 20, 16), (std::array<int, 4>{204, 204, 204, 255}))
        << "right half drawn in the default diffuse colour, program " << withProgram;
  }
}

TEST(SceneRendering, ColoursFollowTheMaterialBinding)
{
  SoDB::init();
  RenderTarget target(32, 16);
  ASSERT_TRUE(target.isReady());
  const SbVec3f points[6] = {SbVec3f(-2, -1, 0), SbVec3f(0, -1, 0), SbVec3f(2, -1, 0),
                             SbVec3f(-2, 1, 0),  SbVec3f(0, 1, 0),  SbVec3f(2, 1, 0)};
  const int32_t indices[10] = {0, 1, 4, 3, -1, 1, 2, 5, 4, -1};
  enum Source
  {
    MATERIAL,
    VERTEX_PROPERTY
  };
  struct Case
  {
    Source source;
    int binding;
    std::array<int, 4> left, right;
  };
  const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255};
  const Case cases[] = {
      {MATERIAL, SoMaterialBinding::PER_FACE, red, green},
      {MATERIAL, SoMaterialBinding::OVERALL, red, red},
      {VERTEX_PROPERTY, SoMaterialBinding::PER_FACE, red, green},
      {VERTEX_PROPERTY, SoMaterialBinding::OVERALL, red, red},
  };
  for (const Case& c : cases)
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(SbVec3f(0.f, 0.f, 2.f));
    camera->height.setValue(2.f);
    root->addChild(camera);
    auto* model = new SoLightModel;
    model->model.setValue(SoLightModel::BASE_COLOR);
    root->addChild(model);
    auto* faces = new SoIndexedFaceSet;
    faces->coordIndex.setValues(0, 10, indices);
    if (c.source == MATERIAL)
    {
      auto* material = new SoMaterial;
      material->diffuseColor.set1Value(0, SbColor(1.f, 0.f, 0.f));
      material->diffuseColor.set1Value(1, SbColor(0.f, 1.f, 0.f));
      root->addChild(material);
      auto* binding = new SoMaterialBinding;
      binding->value.setValue(c.binding);
      root->addChild(binding);
      auto* coords = new SoCoordinate3;
      coords->point.setValues(0, 6, points);
      root->addChild(coords);
    }
    else
    {
      auto* vp = new SoVertexProperty;
      vp->vertex.setValues(0, 6, points);
      vp->orderedRGBA.set1Value(0, 0xff0000ffu);
      vp->orderedRGBA.set1Value(1, 0x00ff00ffu);
      vp->materialBinding.setValue(c.binding);
      faces->vertexProperty.setValue(vp);
    }
    root->addChild(faces);
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 8, 8), c.left) << "source " << c.source << " binding " << c.binding;
    EXPECT_EQ(target.pixel(pixels, 24, 8), c.right) << "source " << c.source << " binding " << c.binding;
  }
}

TEST(SceneRendering, MultipleInstancesDrawTheirShapeOncePerInstance)
{
  SoDB::init();
  RenderTarget target(48, 16);
  ASSERT_TRUE(target.isReady());
  // Three instances along x, each with its colour; the second one scaled down to nothing.
  float translations[9] = {-2.f, 0.f, 0.f, 0.f, 0.f, 0.f, 2.f, 0.f, 0.f};
  float scales[9] = {1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f};
  float colors[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  SoRef<SoCpuBufferObject> t = new SoCpuBufferObject(translations, sizeof(translations));
  SoRef<SoCpuBufferObject> s = new SoCpuBufferObject(scales, sizeof(scales));
  SoRef<SoCpuBufferObject> c = new SoCpuBufferObject(colors, sizeof(colors));

  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(2.f);
  root->addChild(camera);
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  root->addChild(model);
  auto* instances = new SoMultipleInstance;
  instances->numInstances.setValue(3);
  instances->parameters.set1Value(0, SoInstanceParameter::createPredefinedParameter(SoInstanceParameter::TRANSLATION, t.ptr()));
  instances->parameters.set1Value(1, SoInstanceParameter::createPredefinedParameter(SoInstanceParameter::SCALE, s.ptr()));
  instances->parameters.set1Value(2, SoInstanceParameter::createPredefinedParameter(SoInstanceParameter::COLOR, c.ptr()));
  auto* cylinder = new SoAlgebraicCylinder;
  cylinder->radius.setValue(0.5f);
  cylinder->height.setValue(1.5f);
  instances->addChild(cylinder);
  root->addChild(instances);
  target.render(root.ptr());
  const auto pixels = target.readBytes();
  EXPECT_EQ(target.pixel(pixels, 8, 8), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_TRUE(isBackground(target.pixel(pixels, 24, 8))) << "instance scaled to nothing";
  EXPECT_EQ(target.pixel(pixels, 40, 8), (std::array<int, 4>{0, 0, 255, 255}));

  // The bounding box covers the instances.
  SoGetBoundingBoxAction box(SbViewportRegion(48, 16));
  box.apply(instances);
  const SbBox3f b = box.getBoundingBox();
  EXPECT_NEAR(b.getMin()[0], -2.5f, 1e-5f);
  EXPECT_NEAR(b.getMax()[0], 2.5f, 1e-5f);
  EXPECT_NEAR(b.getMax()[1], 0.75f, 1e-5f);
}

TEST(SceneRendering, BBoxNodeReplacesTheBoxOfWhatFollows)
{
  SoDB::init();
  struct Case
  {
    int mode;
    bool empty;
    float maxX;
  };
  const Case cases[] = {{SoBBox::USER_DEFINED, false, 10.f}, {SoBBox::NO_BOUNDING_BOX, true, 0.f},
                        {SoBBox::DISABLE, false, 1.f}};
  for (const Case& c : cases)
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* bbox = new SoBBox;
    bbox->mode.setValue(c.mode);
    bbox->boundingBox.setValue(SbBox3f(-10.f, -10.f, -10.f, 10.f, 10.f, 10.f));
    root->addChild(bbox);
    root->addChild(new SoCube);
    SoGetBoundingBoxAction action(SbViewportRegion(10, 10));
    action.apply(root.ptr());
    EXPECT_EQ(action.getBoundingBox().isEmpty(), c.empty) << "mode " << c.mode;
    if (!c.empty) {
      EXPECT_EQ(action.getBoundingBox().getMax()[0], c.maxX) << "mode " << c.mode;
    }
  }
}

TEST(SceneRendering, OutlineFaceSetDrawsFacesAndEdgesInOnePass)
{
  SoDB::init();
  RenderTarget target(21, 21);
  ASSERT_TRUE(target.isReady());
  struct Case
  {
    int outline;
    std::array<int, 4> edge, centre;
  };
  const std::array<int, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  const Case cases[] = {{SoIndexedFaceSetOutline::SCREENSPACE, blue, red},
                        {SoIndexedFaceSetOutline::DISABLED, white, white}};
  for (const Case& c : cases)
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(SbVec3f(0.f, 0.f, 2.f));
    camera->height.setValue(2.1f);
    root->addChild(camera);
    auto* model = new SoLightModel;
    model->model.setValue(SoLightModel::BASE_COLOR);
    root->addChild(model);
    auto* color = new SoBaseColor;
    color->rgb.setValue(SbColor(1.f, 1.f, 1.f));
    root->addChild(color);
    auto* coords = new SoCoordinate3;
    const SbVec3f corners[4] = {SbVec3f(-1, -1, 0), SbVec3f(1, -1, 0), SbVec3f(1, 1, 0), SbVec3f(-1, 1, 0)};
    coords->point.setValues(0, 4, corners);
    root->addChild(coords);
    auto* faces = new SoIndexedFaceSetOutline;
    const int32_t indices[5] = {0, 1, 2, 3, -1};
    faces->coordIndex.setValues(0, 5, indices);
    faces->outline.setValue(c.outline);
    faces->faceColorMode.setValue(SoIndexedFaceSetOutline::COLOR);
    faces->faceColor.setValue(SbColor(1.f, 0.f, 0.f));
    faces->lineColor.setValue(SbColor(0.f, 0.f, 1.f));
    root->addChild(faces);
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 0, 10), c.edge) << "outline " << c.outline;
    EXPECT_EQ(target.pixel(pixels, 10, 10), c.centre) << "no diagonal edge, outline " << c.outline;
    EXPECT_EQ(target.pixel(pixels, 5, 15), c.centre) << "outline " << c.outline;
  }
}

namespace
{
SoSeparator* unlitOrthoScene(float height)
{
  auto* root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(height);
  root->addChild(camera);
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  root->addChild(model);
  return root;
}
} // namespace

TEST(SceneRendering, PackedColorOverrideKeepsItsColour)
{
  SoDB::init();
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  for (bool override : {false, true})
  {
    SoRef<SoSeparator> root = unlitOrthoScene(1.f);
    auto* packed = new SoPackedColor;
    packed->orderedRGBA.setValue(0xff0000ffu);
    packed->override.setValue(override);
    root->addChild(packed);
    auto* material = new SoMaterial;
    material->diffuseColor.setValue(SbColor(0.f, 1.f, 0.f));
    root->addChild(material);
    root->addChild(new SoCube);
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 4, 4),
              override ? (std::array<int, 4>{255, 0, 0, 255}) : (std::array<int, 4>{0, 255, 0, 255}))
        << "override " << override;
  }
}

TEST(SceneRendering, DepthBufferNodeTurnsTheTestOff)
{
  SoDB::init();
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  for (bool test : {true, false})
  {
    SoRef<SoSeparator> root = unlitOrthoScene(1.f);
    auto* depth = new SoDepthBuffer;
    depth->test.setValue(test);
    root->addChild(depth);
    // Near red square first, far green square second.
    auto* nearColor = new SoBaseColor;
    nearColor->rgb.setValue(SbColor(1.f, 0.f, 0.f));
    root->addChild(nearColor);
    root->addChild(new SoCube);
    auto* farColor = new SoBaseColor;
    farColor->rgb.setValue(SbColor(0.f, 1.f, 0.f));
    root->addChild(farColor);
    auto* back = new SoTranslation;
    back->translation.setValue(SbVec3f(0.f, 0.f, -2.f));
    root->addChild(back);
    root->addChild(new SoCube);
    target.render(root.ptr());
    const auto pixels = target.readBytes();
    EXPECT_EQ(target.pixel(pixels, 4, 4),
              test ? (std::array<int, 4>{255, 0, 0, 255}) : (std::array<int, 4>{0, 255, 0, 255}))
        << "depth test " << test;
  }
}

TEST(SceneRendering, TriangleStripsAreLitByTheirFaceNormals)
{
  SoDB::init();
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(2.f);
  root->addChild(camera);
  root->addChild(new SoDirectionalLight); // along -z: faces towards +z are fully lit
  auto* coords = new SoCoordinate3;
  const SbVec3f strip[4] = {SbVec3f(-1, -1, 0), SbVec3f(1, -1, 0), SbVec3f(-1, 1, 0), SbVec3f(1, 1, 0)};
  coords->point.setValues(0, 4, strip);
  root->addChild(coords);
  root->addChild(new SoTriangleStripSet);
  target.render(root.ptr());
  const auto pixels = target.readBytes();
  // Both triangles face the light: ambient 0.2 x 0.2 plus the full diffuse 0.8.
  const std::array<int, 4> lit{214, 214, 214, 255};
  for (const auto& p : {target.pixel(pixels, 3, 3), target.pixel(pixels, 12, 12)})
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(p[c], lit[c], 1);
}

TEST(SceneRendering, GLErrorsAndExtensions)
{
  RenderTarget target(4, 4);
  ASSERT_TRUE(target.isReady());
  while (glGetError() != GL_NO_ERROR)
  {
  }
  PostedErrors errors;
  glEnable(0xFFFF);
  EXPECT_TRUE(SoGLError::post("after a bad enable"));
  EXPECT_TRUE(errors.anyContains("after a bad enable"));
  EXPECT_FALSE(SoGLError::post("nothing pending"));
  EXPECT_TRUE(SoGLExtension::isAvailable("GL_VERSION_3_0"));
  EXPECT_FALSE(SoGLExtension::isAvailable("GL_QLN_no_such_extension"));
}

#include "EngineDemo.h"
#include "OffscreenGL.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/DazeriDodeda.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace dazeridodeda;

namespace
{
const char* const vertexSource = R"(#version 410
in vec3 position;
in vec4 color;
out vec4 vColor;
void main()
{
  vColor = color;
  gl_Position = vec4(position, 1.0);
})";

const char* const fragmentSource = R"(#version 410
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

using Vec3 = std::array<float, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 normalize(const Vec3& v)
{
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / length, v[1] / length, v[2] / length};
}

// Triangles in eye space, flat shaded by one directional light, projected on the CPU: the
// engine gets clip-space positions and a colour per vertex.
class ShapeBuilder
{
public:
  ShapeBuilder(float aspect) : m_aspect(aspect) {}

  void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& base)
  {
    const Vec3 normal = normalize(cross(sub(b, a), sub(c, a)));
    const Vec3 light = normalize({-0.4f, 0.7f, 0.6f});
    const float lambert = std::max(0.0f, normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2]);
    const float shade = 0.2f + 0.8f * lambert;
    for (const Vec3* p : {&a, &b, &c})
    {
      const Vec3 projected = project(*p);
      m_positions.insert(m_positions.end(), projected.begin(), projected.end());
      m_colors.insert(m_colors.end(), {base[0] * shade, base[1] * shade, base[2] * shade, 1.0f});
    }
  }

  // A box rotated about the vertical axis by 'yaw' and tilted by 'pitch', centred at 'center'.
  void box(const Vec3& center, const Vec3& half, float yaw, float pitch, const Vec3& base)
  {
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
    {
      const Vec3 local = {(i & 1 ? 1 : -1) * half[0], (i & 2 ? 1 : -1) * half[1], (i & 4 ? 1 : -1) * half[2]};
      corners[static_cast<size_t>(i)] = place(local, center, yaw, pitch);
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : faces)
    {
      triangle(corners[face[0]], corners[face[1]], corners[face[2]], base);
      triangle(corners[face[0]], corners[face[2]], corners[face[3]], base);
    }
  }

  void pyramid(const Vec3& center, float size, float yaw, const Vec3& base)
  {
    const Vec3 apex = place({0, size, 0}, center, yaw, 0);
    std::array<Vec3, 4> ground;
    for (int i = 0; i < 4; ++i)
      ground[static_cast<size_t>(i)] =
          place({(i == 1 || i == 2 ? 1 : -1) * size, -size * 0.6f, (i >= 2 ? 1 : -1) * size}, center, yaw, 0);
    for (size_t i = 0; i < 4; ++i)
      triangle(ground[(i + 1) % 4], ground[i], apex, base);
    triangle(ground[0], ground[1], ground[2], base);
    triangle(ground[0], ground[2], ground[3], base);
  }

  const std::vector<float>& positions() const { return m_positions; }
  const std::vector<float>& colors() const { return m_colors; }
  uint32_t vertexCount() const { return static_cast<uint32_t>(m_positions.size() / 3); }

private:
  static Vec3 place(const Vec3& local, const Vec3& center, float yaw, float pitch)
  {
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const Vec3 turned = {cy * local[0] + sy * local[2], local[1], -sy * local[0] + cy * local[2]};
    const Vec3 tilted = {turned[0], cp * turned[1] - sp * turned[2], sp * turned[1] + cp * turned[2]};
    return {tilted[0] + center[0], tilted[1] + center[1], tilted[2] + center[2]};
  }

  // Perspective of 60 degrees, near 1, far 20; the result is already divided by w.
  Vec3 project(const Vec3& p) const
  {
    const float f = 1.0f / std::tan(0.5236f);
    const float n = 1.0f, fa = 20.0f;
    const float w = -p[2];
    const float z = ((fa + n) / (n - fa) * p[2] + 2.0f * fa * n / (n - fa)) / w;
    return {f / m_aspect * p[0] / w, f * p[1] / w, z};
  }

  float m_aspect;
  std::vector<float> m_positions;
  std::vector<float> m_colors;
};

// One draw-property set of the shape's triangles with "position" and "color" streams.
DrawPropertiesHandle createSet(ContextInterface& context, const ShapeBuilder& shape)
{
  DrawProperties set;
  const std::vector<float>* streams[2] = {&shape.positions(), &shape.colors()};
  const char* names[2] = {"position", "color"};
  const uint8_t components[2] = {3, 4};
  for (int i = 0; i < 2; ++i)
  {
    BufferProperties buffer;
    buffer.usageFlag = VERTEX_BUFFER | DEVICE_MEMORY;
    buffer.size = static_cast<intptr_t>(streams[i]->size() * sizeof(float));
    buffer.data = const_cast<float*>(streams[i]->data());
    VertexBufferProperties stream;
    stream.attribComponentsCount = components[i];
    stream.bufferHandle = context.createBuffer(buffer);
    stream.name = names[i];
    set.vertexBuffers.push_back(context.createVertexBuffer(stream));
  }
  DrawPrimitive triangles;
  triangles.type = PRIM_TRIANGLE;
  triangles.elementsCount = shape.vertexCount();
  set.primitives.push_back(triangles);
  return context.createDrawProperties(set);
}

} // namespace

bool renderEngineFrame(const char* renderer, int width, int height, std::vector<unsigned char>& pixels, int& version)
{
  dazeridodeda::init();
  const SbString chosen = SoPreferences::getString("QLN_DAZERIDODEDA_RENDERER", "GL");
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", renderer);
  std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
  context->initialize();
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", chosen.getString());
  if (!context->isValid())
  {
    std::fprintf(stderr, "Render engine: no context\n");
    return false;
  }

  // The frame's colour and depth textures, the render target over them and a viewport.
  TextureProperties color;
  color.width = static_cast<uint32_t>(width);
  color.height = static_cast<uint32_t>(height);
  color.maxLevel = 0;
  color.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  const TextureHandle colorTexture = context->createTexture(color);
  TextureProperties depth = color;
  depth.texFormat = TEX_FORMAT_DEPTH24_STENCIL8;
  depth.imgFormat = SbEnums::IMG_FORMAT_DEPTH_STENCIL;
  depth.imgDataType = SbDataType::UNSIGNED_INT32;
  const TextureHandle depthTexture = context->createTexture(depth);
  RenderTargetProperties target;
  RenderTextureProperty colorAttachment;
  colorAttachment.handle = colorTexture;
  colorAttachment.attachment = COLOR_ATTACHMENT0;
  RenderTextureProperty depthAttachment;
  depthAttachment.handle = depthTexture;
  depthAttachment.attachment = DEPTH_STENCIL_ATTACHMENT;
  target.renderTargets = {colorAttachment, depthAttachment};
  const RenderTargetHandle renderTarget = context->createRenderTarget(target);
  context->setDefaultRenderTarget(renderTarget);
  context->setDefaultColorRenderTexture(colorTexture);
  context->setDefaultDepthStencilRenderTexture(depthTexture);
  context->setDefaultRenderTargetSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  ViewportProperties viewportProperties;
  viewportProperties.region = Vec4i32(0, 0, width, height);
  viewportProperties.windowSize = Vec2i32(width, height);
  const ViewportHandle viewport = context->createViewport(viewportProperties);

  ShaderObjectProperties vertex;
  vertex.type = SbEnums::SHADER_TYPE_VERTEX;
  vertex.sourceCode = vertexSource;
  ShaderObjectProperties fragment;
  fragment.type = SbEnums::SHADER_TYPE_FRAGMENT;
  fragment.sourceCode = fragmentSource;
  ShaderProgramProperties programProperties;
  programProperties.shaderObjects = {context->createShaderObject(vertex), context->createShaderObject(fragment)};
  ShaderProgramHandle program = context->createShaderProgram(programProperties);
  const std::string linkError = context->getShaderProgramError(program);
  if (!linkError.empty())
  {
    std::fprintf(stderr, "Render engine: program failed: %s\n", linkError.c_str());
    return false;
  }

  // Three shapes that cut into each other, drawn as one merged draw with depth test.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  ShapeBuilder cube(aspect), slab(aspect), pyramid(aspect);
  cube.box({-0.7f, -0.1f, -4.2f}, {0.7f, 0.7f, 0.7f}, 0.6f, 0.35f, {0.9f, 0.35f, 0.2f});
  slab.box({0.2f, -1.0f, -4.6f}, {2.2f, 0.12f, 1.2f}, 0.15f, 0.1f, {0.35f, 0.6f, 0.9f});
  pyramid.pyramid({0.9f, -0.2f, -4.0f}, 0.75f, 0.5f, {0.4f, 0.85f, 0.35f});
  auto shaderState = std::make_shared<ShaderStateCoreProperties>();
  shaderState->shaderProgram = program;
  shaderState->renderTarget = renderTarget;
  shaderState->viewport = viewport;
  auto gfxState = std::make_shared<GfxStateProperties>();
  gfxState->rasterizerState.cullMode = CULL_BACK;
  const DrawHandle draw = context->createDraw(gfxState, shaderState);
  for (const ShapeBuilder* shape : {&cube, &slab, &pyramid})
    context->addDrawProperties(draw, createSet(*context, *shape));

  auto cache = std::make_shared<RenderCache>();
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER | STENCIL_BUFFER;
  clear.clearColors[0] = Vec4f(0.08f, 0.09f, 0.12f, 1.0f);
  clear.region = Vec4i32(0, 0, width, height);
  cache->clearRenderTarget(renderTarget, clear);
  cache->draw(draw);
  context->append(cache);
  context->submit(true);

  {
    const OffscreenFrame frame(width, height);
    // The Vulkan renderer presents by drawing into the caller's viewport.
    glViewport(0, 0, width, height);
    context->presentFrame();
    context->presentFrameSync();
    pixels = frame.read();
  }
  version = context->getGraphicsCapabilities().version;
  return true;
}

namespace
{
bool writeEngineFrame(const char* renderer, const std::string& path, int width, int height)
{
  std::vector<unsigned char> pixels;
  int version = 0;
  if (!renderEngineFrame(renderer, width, height, pixels, version))
    return false;
  size_t shaded = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 60)
      ++shaded;
  if (!SoGraphicalTestSingleton::writePng(path, pixels.data(), width, height))
    return false;
  const std::string name = std::string(renderer) == "VULKAN" ? "Vulkan" : version >= 430 ? "OpenGL 4.6" : "OpenGL 4.1";
  std::printf("Render engine (%s renderer): %zu of %d pixels shaded, frame written to %s\n", name.c_str(), shaded,
              width * height, path.c_str());
  return shaded > 0;
}
} // namespace

bool demoEngineFrame(const std::string& path, int width, int height)
{
  const SbString chosen = SoPreferences::getString("QLN_DAZERIDODEDA_RENDERER", "GL").upper();
  if (!writeEngineFrame(chosen == "GL41" ? "GL41" : "GL", path, width, height))
    return false;
  if (chosen != "VULKAN")
    return true;
  // The same scene through the Vulkan renderer, beside the OpenGL frame.
  const size_t dot = path.rfind('.');
  const std::string vulkanPath = dot == std::string::npos ? path + "_vulkan" : path.substr(0, dot) + "_vulkan" + path.substr(dot);
  return writeEngineFrame("VULKAN", vulkanPath, width, height);
}

#include "EngineFrameSupport.h"

#include <gtest/gtest.h>

namespace dazeridodeda
{
namespace test
{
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

float toNdc(int pixel)
{
  return 2.0f * static_cast<float>(pixel) / EngineScene::Size - 1.0f;
}
} // namespace

EngineScene::EngineScene(const char* renderer, std::initializer_list<std::pair<const char*, const char*>> extra)
{
  dazeridodeda::init();
  if (!m_caller.isCurrent())
    return;
  std::vector<std::pair<const char*, const char*>> values{{"QLN_DAZERIDODEDA_RENDERER", renderer}};
  values.insert(values.end(), extra.begin(), extra.end());
  for (const auto& value : values)
    m_preferences.push_back(std::make_unique<ScopedPreferences>(
        std::initializer_list<std::pair<const char*, const char*>>{value}));
  m_context.reset(ContextInterface::createInstance());
  m_context->initialize();
  if (!m_context->isValid())
    return;
  // Scenes on other back ends have no OpenGL renderer to reach.
  RendererBase* base = dynamic_cast<ContextBase&>(*m_context).getRenderer();
  m_renderer = dynamic_cast<RendererGL41*>(base);
  if (!base)
    return;

  TextureProperties color;
  color.width = Size;
  color.height = Size;
  color.maxLevel = 0;
  color.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  m_colorTexture = m_context->createTexture(color);
  TextureProperties depth = color;
  depth.texFormat = TEX_FORMAT_DEPTH24_STENCIL8;
  depth.imgFormat = SbEnums::IMG_FORMAT_DEPTH_STENCIL;
  depth.imgDataType = SbDataType::UNSIGNED_INT32;
  m_depthTexture = m_context->createTexture(depth);
  RenderTargetProperties target;
  RenderTextureProperty colorAttachment;
  colorAttachment.handle = m_colorTexture;
  colorAttachment.attachment = COLOR_ATTACHMENT0;
  RenderTextureProperty depthAttachment;
  depthAttachment.handle = m_depthTexture;
  depthAttachment.attachment = DEPTH_STENCIL_ATTACHMENT;
  target.renderTargets = {colorAttachment, depthAttachment};
  m_renderTarget = m_context->createRenderTarget(target);
  m_context->setDefaultRenderTarget(m_renderTarget);
  m_context->setDefaultColorRenderTexture(m_colorTexture);
  m_context->setDefaultDepthStencilRenderTexture(m_depthTexture);
  m_context->setDefaultRenderTargetSize(Size, Size);
  ViewportProperties viewport;
  viewport.region = Vec4i32(0, 0, Size, Size);
  viewport.windowSize = Vec2i32(Size, Size);
  m_viewport = m_context->createViewport(viewport);

  m_program = createProgram(vertexSource, fragmentSource);
  m_context->createResources();
  m_valid = m_program.isValid();
}

ShaderProgramHandle EngineScene::createProgram(const char* vertexSource, const char* fragmentSource)
{
  ShaderObjectProperties vertex;
  vertex.type = SbEnums::SHADER_TYPE_VERTEX;
  vertex.sourceCode = vertexSource;
  ShaderObjectProperties fragment;
  fragment.type = SbEnums::SHADER_TYPE_FRAGMENT;
  fragment.sourceCode = fragmentSource;
  ShaderProgramProperties program;
  program.shaderObjects = {m_context->createShaderObject(vertex), m_context->createShaderObject(fragment)};
  ShaderProgramHandle handle = m_context->createShaderProgram(program);
  const std::string error = m_context->getShaderProgramError(handle);
  if (!error.empty())
  {
    ADD_FAILURE() << error;
    return ShaderProgramHandle();
  }
  return handle;
}

ShaderBufferHandle EngineScene::createUniformBuffer(const std::string& name, const void* data, intptr_t size)
{
  BufferProperties buffer;
  buffer.usageFlag = DEVICE_MEMORY;
  buffer.size = size;
  buffer.data = const_cast<void*>(data);
  const BufferHandle raw = m_context->createBuffer(buffer);
  m_buffers.push_back(raw);
  ShaderBufferProperties block;
  block.type = SbEnums::UNIFORM_BUFFER;
  block.bufferHandle = raw;
  block.name = name;
  return m_context->createShaderBuffer(block);
}

EngineScene::~EngineScene()
{
  m_context.reset();
  m_preferences.clear();
}

std::shared_ptr<ShaderStateCoreProperties> EngineScene::shaderState() const
{
  auto state = std::make_shared<ShaderStateCoreProperties>();
  state->shaderProgram = m_program;
  state->renderTarget = m_renderTarget;
  state->viewport = m_viewport;
  return state;
}

DrawPropertiesHandle EngineScene::createTriangles(const std::vector<ColoredVertex>& vertices, PrimitiveType type,
                                                  const std::vector<ShaderBufferHandle>& shaderStateBuffers)
{
  std::vector<float> positions;
  std::vector<float> colors;
  for (const ColoredVertex& v : vertices)
  {
    positions.insert(positions.end(), {v.x, v.y, v.z});
    colors.insert(colors.end(), {v.r, v.g, v.b, v.a});
  }
  const auto makeStream = [this](std::vector<float>& data, uint8_t components, const char* name) {
    BufferProperties buffer;
    buffer.usageFlag = VERTEX_BUFFER | DEVICE_MEMORY;
    buffer.size = static_cast<intptr_t>(data.size() * sizeof(float));
    buffer.data = data.data();
    const BufferHandle raw = m_context->createBuffer(buffer);
    m_buffers.push_back(raw);
    VertexBufferProperties stream;
    stream.attribType = SbDataType::FLOAT;
    stream.attribComponentsCount = components;
    stream.bufferHandle = raw;
    stream.name = name;
    const VertexBufferHandle handle = m_context->createVertexBuffer(stream);
    m_vertexBuffers.push_back(handle);
    return handle;
  };
  DrawProperties set;
  set.vertexBuffers = {makeStream(positions, 3, "position"), makeStream(colors, 4, "color")};
  DrawPrimitive primitive;
  primitive.type = type;
  primitive.elementsCount = static_cast<uint32_t>(vertices.size());
  set.primitives.push_back(primitive);
  set.shaderStateBuffers = shaderStateBuffers;
  return m_context->createDrawProperties(set);
}

DrawHandle EngineScene::createDraw(const std::vector<DrawPropertiesHandle>& sets,
                                   std::shared_ptr<const GfxStateProperties> gfx)
{
  const DrawHandle draw = m_context->createDraw(std::move(gfx), shaderState());
  for (const DrawPropertiesHandle& set : sets)
    m_context->addDrawProperties(draw, set);
  return draw;
}

void EngineScene::clear(RenderCache& cache, float r, float g, float b) const
{
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER | STENCIL_BUFFER;
  clear.clearColors[0] = Vec4f(r, g, b, 1.0f);
  cache.clearRenderTarget(m_renderTarget, clear);
}

void EngineScene::run(const std::shared_ptr<RenderCache>& cache)
{
  m_context->append(cache);
  m_context->submit(true);
}

Image EngineScene::present(const CallerFramebuffer& target)
{
  target.bind();
  m_context->presentFrame();
  m_context->presentFrameSync();
  return target.read();
}

std::vector<ColoredVertex> rectangle(int x0, int y0, int x1, int y1, float r, float g, float b, float a, float z)
{
  const float left = toNdc(x0), right = toNdc(x1), bottom = toNdc(y0), top = toNdc(y1);
  return {{left, bottom, z, r, g, b, a},  {right, bottom, z, r, g, b, a}, {right, top, z, r, g, b, a},
          {left, bottom, z, r, g, b, a},  {right, top, z, r, g, b, a},    {left, top, z, r, g, b, a}};
}

} // namespace test
} // namespace dazeridodeda

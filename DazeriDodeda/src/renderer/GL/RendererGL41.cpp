#include "renderer/GL/RendererGL41.h"

#include "renderer/GL/DebugGroupGL.h"
#include "renderer/GL/TranslatorGL.h"
#include "utils/Logger.h"

#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoPreferences.h>

#include <utility>

namespace dazeridodeda
{
namespace
{
constexpr unsigned int TableReserve = 0x10000;

const char* severityName(GLenum severity, int level, bool& dropped)
{
  switch (severity)
  {
  case GL_DEBUG_SEVERITY_NOTIFICATION:
    dropped = level > 0;
    return "NOTIFICATION";
  case GL_DEBUG_SEVERITY_LOW:
    dropped = level > 1;
    return "LOW";
  case GL_DEBUG_SEVERITY_MEDIUM:
    dropped = level > 2;
    return "MEDIUM";
  case GL_DEBUG_SEVERITY_HIGH:
    dropped = level > 3;
    return "HIGH";
  default:
    dropped = false;
    return "UNKNOWN";
  }
}

const char* sourceName(GLenum source)
{
  switch (source)
  {
  case GL_DEBUG_SOURCE_API:
    return "API";
  case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
    return "WINDOW SYSTEM";
  case GL_DEBUG_SOURCE_SHADER_COMPILER:
    return "SHADER COMPILER";
  case GL_DEBUG_SOURCE_THIRD_PARTY:
    return "THIRD PARTY";
  case GL_DEBUG_SOURCE_APPLICATION:
    return "APPLICATION";
  default:
    return "UNKNOWN";
  }
}

const char* typeName(GLenum type)
{
  switch (type)
  {
  case GL_DEBUG_TYPE_ERROR:
    return "ERROR";
  case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
    return "DEPRECATED BEHAVIOR";
  case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
    return "UDEFINED BEHAVIOR";
  case GL_DEBUG_TYPE_PORTABILITY:
    return "PORTABILITY";
  case GL_DEBUG_TYPE_PERFORMANCE:
    return "PERFORMANCE";
  case GL_DEBUG_TYPE_OTHER:
    return "OTHER";
  case GL_DEBUG_TYPE_MARKER:
    return "MARKER";
  default:
    return "UNKNOWN";
  }
}

// The handle of a destroy command that ran becomes invalid, so that running it again reports.
template <typename H> void invalidate(H& handle)
{
  handle = H();
}
} // namespace

void GLAPIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                       const GLchar* message, const void*)
{
  static const int level = SoPreferences::getInt("QLN_DAZERIDODEDA_GRAPHICS_DEBUG_VERBOSE_LEVEL", 0);
  bool dropped = false;
  const char* severityText = severityName(severity, level, dropped);
  if (dropped)
    return;
  Logger::debug("{}: {} of {} severity, raised from {}: {}", id, typeName(type), severityText, sourceName(source),
                message ? message : "");
}

namespace
{
// A preference read as a count: a negative value is refused (warned) and the default used.
GLuint countPreference(const char* name, GLuint defaultValue)
{
  const int value = SoPreferences::getInt(name, static_cast<int>(defaultValue));
  if (value >= 0)
    return static_cast<GLuint>(value);
  Logger::warn("{} is {}: a count cannot be negative, {} is used", name, value, defaultValue);
  return defaultValue;
}
} // namespace

RendererGL41::RendererGL41(bool debug)
  : RendererBase(debug), m_useFence(SoPreferences::getInt("QLN_USE_FENCE", 1) == 1),
    m_fencePostSync(FenceGL::SYNC_SERVER), m_fencePreSync(FenceGL::SYNC_SERVER), m_computeResources(TableReserve),
    m_drawResources(TableReserve), m_drawPropertiesResources(TableReserve), m_bufferResources(TableReserve),
    m_vertexBufferResources(TableReserve), m_indexBufferResources(TableReserve),
    m_shaderBufferResources(TableReserve), m_textureImageResources(TableReserve), m_samplerResources(TableReserve),
    m_textureResources(TableReserve), m_renderTargetResources(TableReserve), m_viewportResources(TableReserve),
    m_shaderObjectResources(TableReserve), m_shaderProgramResources(TableReserve),
    m_shaderParameterResources(TableReserve), m_queryResources(TableReserve),
    m_maxShaderCompilerThreads(countPreference("QLN_DAZERIDODEDA_MAX_SHADER_COMPILER_THREADS", 0)),
    m_renderedFramebufferParameter(std::make_unique<FramebufferParameterGLEventArg>()),
    m_presentFrame(std::make_unique<PresentFrameGL_GL>()),
    m_reversePresentFrame(std::make_unique<ReversePresentFrameGL_GL>())
{
  m_enableDifferentialState = SoPreferences::getBool("QLN_DAZERIDODEDA_DIFFERENTIAL_STATE", true);
  m_dirtyState = true;
  m_primitiveRestartEnabled = false;
  m_currentRenderTarget = RenderTargetHandle();
  m_currentViewport = ViewportHandle();
}

RendererGL41::~RendererGL41() = default;

// Frame bracket and render-thread bracket.

void RendererGL41::startup()
{
  RendererBase::startup();
  if (!hasDebug())
    return;
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(GLDebugMessageCallback, nullptr);
}

void RendererGL41::begin()
{
  static const bool isCoreProfile = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  static const bool pointSprites = SoPreferences::getBool("QLN_DAZERIDODEDA_ENABLE_POINT_SPRITE", true);
  if (!isCoreProfile && pointSprites)
    glEnable(GL_POINT_SPRITE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  if (isCoreProfile)
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glEnable(GL_PROGRAM_POINT_SIZE);
  if (m_globalVAO == 0)
  {
    glGenVertexArrays(1, &m_globalVAO);
    glBindVertexArray(m_globalVAO);
  }
  // Test and wait in one step: a present on the caller's thread can't come in between.
  if (!(m_useFence && m_fencePreSync.waitIfFence()))
    glFinish();
  if (m_maxShaderCompilerThreads != 0 && glMaxShaderCompilerThreadsARB != nullptr)
    glMaxShaderCompilerThreadsARB(m_maxShaderCompilerThreads);
}

void RendererGL41::execute()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("RenderLoop");
  RendererBase::execute();
}

void RendererGL41::executeResourceCommands()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CreateResource");
  RendererBase::executeResourceCommands();
}

void RendererGL41::finish()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  if (m_useFence)
    m_fencePostSync.sync();
  else
    glFinish();
  qlnTestWriteFrame(m_frameNumber);
  ++m_frameNumber;
}

void RendererGL41::finishFrame()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  if (m_useFence)
    m_fencePostSync.wait();
  else
    glFinish();
}

void RendererGL41::presentFrameSync()
{
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  if (m_useFence)
    m_fencePreSync.sync();
  else
    glFinish();
}

void RendererGL41::shutdown()
{
  if (m_globalVAO != 0)
  {
    glDeleteVertexArrays(1, &m_globalVAO);
    m_globalVAO = 0;
  }
  auto destroy = [](auto* resource) { resource->destroy(); };
  m_vertexBufferResources.destroyTable(destroy);
  m_indexBufferResources.destroyTable(destroy);
  m_shaderBufferResources.destroyTable(destroy);
  m_bufferResources.destroyTable(destroy);
  m_samplerResources.destroyTable(destroy);
  m_textureResources.destroyTable(destroy);
  m_renderTargetResources.destroyTable(destroy);
  m_shaderObjectResources.destroyTable(destroy);
  m_shaderProgramResources.destroyTable(destroy);
  m_queryResources.destroyTable(destroy);
  // Its OpenGL objects go while the engine's context is current.
  m_presentFrame.reset();
  m_fencePostSync.destroy();
  m_fencePreSync.destroy();
}

FramebufferParameterEventArg* RendererGL41::getFramebufferParameters() const
{
  // Names of the default render textures; 0 while a handle names no texture.
  auto& self = const_cast<RendererGL41&>(*this);
  const std::shared_ptr<TextureGL> color = self.m_textureResources.get(m_colorRenderTexture);
  const std::shared_ptr<TextureGL> depth = self.m_textureResources.get(m_depthRenderTexture);
  m_renderedFramebufferParameter->setColorTexId(color ? color->getId() : 0);
  m_renderedFramebufferParameter->setDepthTexId(depth ? depth->getId() : 0);
  m_renderedFramebufferParameter->setSize(SbVec2i32(static_cast<int>(m_rtWidth), static_cast<int>(m_rtHeight)));
  return m_renderedFramebufferParameter.get();
}

void RendererGL41::flipRows(std::vector<SbVec4ub>& pixels, uint32_t width, uint32_t height)
{
  for (uint32_t j = 0; j < height / 2; ++j)
  {
    const size_t top = static_cast<size_t>(j) * width;
    const size_t bottom = static_cast<size_t>(height - 1 - j) * width;
    for (uint32_t i = 0; i < width; ++i)
      std::swap(pixels[top + i], pixels[bottom + i]);
  }
}

void RendererGL41::qlnTestWriteFrame(uint64_t frameNumber)
{
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  if (!service.isFrameNeeded(static_cast<int>(frameNumber)) || m_rtWidth * m_rtHeight == 0)
    return;
  setupRenderTarget(m_defaultRenderTarget);
  std::vector<SbVec4ub> pixels(static_cast<size_t>(m_rtWidth) * m_rtHeight);
  glReadPixels(0, 0, static_cast<GLsizei>(m_rtWidth), static_cast<GLsizei>(m_rtHeight), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  flipRows(pixels, m_rtWidth, m_rtHeight);
  service.writeFrame(pixels.data(), SbVec2i32(static_cast<int>(m_rtWidth), static_cast<int>(m_rtHeight)),
                     static_cast<int>(frameNumber));
}

void RendererGL41::setupRenderTarget(const RenderTargetHandle& handle)
{
  if (std::shared_ptr<RenderTargetGL> renderTarget = m_renderTargetResources.get(handle))
  {
    renderTarget->use();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_FRAMEBUFFER_SRGB);
}

void RendererGL41::setupViewport(const ViewportHandle& handle)
{
  if (std::shared_ptr<ViewportGL> viewport = m_viewportResources.get(handle))
  {
    viewport->use();
    return;
  }
  glViewport(0, 0, 0, 0);
  glDepthRange(0.0, 1.0);
}

void* RendererGL41::getMappedBuffer(const BufferHandle& handle)
{
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(handle);
  return buffer ? buffer->getMappedAddress() : nullptr;
}

void RendererGL41::getTextureData(const TextureHandle& handle, void* data, size_t texSize)
{
  if (!handle.isValid())
  {
    Logger::error("[RendererGL] Trying to readback an invalid texture.");
    return;
  }
  if (std::shared_ptr<TextureGL> texture = m_textureResources.get(handle))
    texture->copyData(data, texSize);
}

void RendererGL41::releaseCurrentTextures()
{
  TextureSamplerProperties& textures = m_currentShaderState.textures;
  for (unsigned unit = 0; unit < MAX_TEX_UNITS; ++unit)
  {
    if (!(textures.enabledMask & (1u << unit)))
      continue;
    if (std::shared_ptr<TextureGL> texture = m_textureResources.get(textures.textures[unit]))
      texture->unbind(unit);
    else
      TextureGL::unbindAllTargets(unit);
  }
  glActiveTexture(GL_TEXTURE0);
  textures = TextureSamplerProperties();
}

// Draws, draw properties and compute objects.

void RendererGL41::execute(CommandCreateDraw& c)
{
  auto draw = std::make_shared<DrawGL>();
  m_drawResources.set(c.handle, draw);
  draw->create(c.shaderProperties, c.gfxStateProperties);
}

void RendererGL41::execute(CommandUpdateDraw& c)
{
  std::shared_ptr<DrawGL> draw = m_drawResources.get(c.handle);
  if (!c.handle.isValid() || !draw)
  {
    Logger::error("[RendererGL] Trying to update an invalid draw call.");
    return;
  }
  draw->update(c.shaderProperties, c.gfxStateProperties);
}

void RendererGL41::execute(CommandDestroyDraw& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to destroy an invalid draw command.");
    return;
  }
  if (std::shared_ptr<DrawGL> draw = m_drawResources.get(c.handle))
    destroyBatches(*draw);
  m_drawResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandAddDrawProperties& c)
{
  std::shared_ptr<DrawGL> draw = m_drawResources.get(c.drawHandle);
  if (!draw)
  {
    Logger::error("[RendererGL] Trying to update an invalid draw call.");
    return;
  }
  draw->addDrawProperties(c.propertiesHandle);
}

void RendererGL41::execute(CommandRemoveDrawProperties& c)
{
  std::shared_ptr<DrawGL> draw = m_drawResources.get(c.drawHandle);
  if (!draw)
  {
    Logger::error("[RendererGL] Trying to remove an invalid draw property.");
    return;
  }
  draw->removeDrawProperties(c.propertiesHandle);
}

void RendererGL41::execute(CommandRemoveAllDrawProperties& c)
{
  std::shared_ptr<DrawGL> draw = m_drawResources.get(c.drawHandle);
  if (!draw)
  {
    Logger::error("[RendererGL] Trying to remove draw properties from an invalid draw command.");
    return;
  }
  draw->removeAllDrawProperties();
}

void RendererGL41::execute(CommandCreateDrawProperties& c)
{
  m_drawPropertiesResources.set(c.handle, std::make_shared<DrawProperties>(c.properties));
}

void RendererGL41::execute(CommandUpdateDrawProperties& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to update invalid draw properties.");
    return;
  }
  // Holders of the old record keep it.
  m_drawPropertiesResources.set(c.handle, std::make_shared<DrawProperties>(c.properties));
}

void RendererGL41::execute(CommandDestroyDrawProperties& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to destroy an invalid draw properties.");
    return;
  }
  m_drawPropertiesResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandCreateCompute& c)
{
  auto compute = std::make_shared<ComputeGL>();
  m_computeResources.set(c.handle, compute);
  compute->create(c.computeProperties, c.shaderProperties);
}

void RendererGL41::execute(CommandUpdateCompute& c)
{
  std::shared_ptr<ComputeGL> compute = m_computeResources.get(c.handle);
  if (!compute)
  {
    Logger::error("[RendererGL] Trying to update an invalid compute call.");
    return;
  }
  compute->update(c.computeProperties, c.shaderProperties);
}

void RendererGL41::execute(CommandDestroyCompute& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to destroy an invalid compute command.");
    return;
  }
  m_computeResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

// OpenGL has no ray tracing.
void RendererGL41::execute(CommandCreateRayTracing&) {}
void RendererGL41::execute(CommandUpdateRayTracing&) {}
void RendererGL41::execute(CommandDestroyRayTracing&) {}
void RendererGL41::execute(CommandAddRayTracingProperties&) {}
void RendererGL41::execute(CommandRemoveRayTracingProperties&) {}
void RendererGL41::execute(CommandRemoveAllRayTracingProperties&) {}
void RendererGL41::execute(CommandTraceRays&) {}

// Buffers and their views.

void RendererGL41::execute(CommandCreateBuffer& c)
{
  // The data block passes to the renderer and goes after the upload.
  helper::OwnedBlock data = c.releaseData();
  BufferProperties properties = c.properties;
  properties.data = data.get();
  auto buffer = std::make_shared<BufferGL>();
  m_bufferResources.set(c.handle, buffer);
  buffer->create(properties);
}

void RendererGL41::execute(CommandUpdateBuffer& c)
{
  helper::OwnedBlock data = c.releaseData();
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(c.handle);
  if (!buffer)
  {
    Logger::error("[RendererGL] Trying to update an invalid buffer.");
    return;
  }
  BufferProperties properties = c.properties;
  properties.data = data.get();
  buffer->update(properties);
}

void RendererGL41::execute(CommandResizeBuffer& c)
{
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(c.handle);
  if (!buffer)
  {
    Logger::error("[RendererGL] Trying to resize an invalid buffer.");
    return;
  }
  buffer->resize(c.size);
}

void RendererGL41::execute(CommandMapBuffer& c)
{
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(c.handle);
  if (!buffer)
  {
    Logger::error("[RendererGL] Trying to map an invalid buffer.");
    return;
  }
  buffer->map(c.offset, c.length, c.access);
}

void RendererGL41::execute(CommandUnmapBuffer& c)
{
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(c.handle);
  if (!buffer)
  {
    Logger::error("[RendererGL] Trying to unmap an invalid buffer.");
    return;
  }
  buffer->unmap();
}

void RendererGL41::execute(CommandCopyBuffer& c)
{
  std::shared_ptr<BufferGL> source = m_bufferResources.get(c.srcHandle);
  std::shared_ptr<BufferGL> destination = m_bufferResources.get(c.destHandle);
  if (!source || !destination)
  {
    Logger::error("[RendererGL] Trying to copy data between invalid buffers.");
    return;
  }
  source->copyToBufferGL(destination.get(), c.srcOffset, c.destOffset, c.size);
}

void RendererGL41::execute(CommandDestroyBuffer& c)
{
  std::shared_ptr<BufferGL> buffer = m_bufferResources.get(c.handle);
  if (!buffer)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid buffer.");
    return;
  }
  buffer->destroy();
  m_bufferResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

// The three views: created or updated on the buffer their record names (none when it names no
// live buffer).
namespace
{
template <typename View, typename Table, typename Record, typename Buffers>
void createView(Table& table, const typename Table::handle_type& handle, const Record& properties, Buffers& buffers)
{
  auto view = std::make_shared<View>();
  table.set(handle, view);
  view->create(properties, buffers.get(properties.bufferHandle).get());
}

template <typename Table, typename Record, typename Buffers>
void updateView(Table& table, const typename Table::handle_type& handle, const Record& properties, Buffers& buffers)
{
  if (auto view = table.get(handle))
    view->update(properties, buffers.get(properties.bufferHandle).get());
}

template <typename Table> bool destroyView(Table& table, typename Table::handle_type& handle, const char* message)
{
  auto view = table.get(handle);
  if (!view)
  {
    Logger::error(message);
    return false;
  }
  view->destroy();
  table.destroyHandle(handle);
  invalidate(handle);
  return true;
}
} // namespace

void RendererGL41::execute(CommandCreateVertexBuffer& c)
{
  createView<VertexBufferGL>(m_vertexBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandUpdateVertexBuffer& c)
{
  updateView(m_vertexBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandDestroyVertexBuffer& c)
{
  destroyView(m_vertexBufferResources, c.handle, "[RendererGL] Trying to destroy an invalid vertex buffer.");
}

void RendererGL41::execute(CommandCreateIndexBuffer& c)
{
  createView<IndexBufferGL>(m_indexBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandUpdateIndexBuffer& c)
{
  updateView(m_indexBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandDestroyIndexBuffer& c)
{
  destroyView(m_indexBufferResources, c.handle, "[RendererGL] Trying to destroy an invalid index buffer.");
}

void RendererGL41::execute(CommandCreateShaderBuffer& c)
{
  createView<ShaderBufferGL>(m_shaderBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandUpdateShaderBuffer& c)
{
  updateView(m_shaderBufferResources, c.handle, c.properties, m_bufferResources);
}

void RendererGL41::execute(CommandDestroyShaderBuffer& c)
{
  destroyView(m_shaderBufferResources, c.handle, "[RendererGL] Trying to destroy an invalid shader buffer.");
}

// Texture images, samplers and textures.

void RendererGL41::execute(CommandCreateTextureImage& c)
{
  auto image = std::make_shared<TextureImageGL>();
  m_textureImageResources.set(c.handle, image);
  image->create(c.properties, m_textureResources.get(c.properties.handle).get());
}

void RendererGL41::execute(CommandUpdateTextureImage& c)
{
  if (std::shared_ptr<TextureImageGL> image = m_textureImageResources.get(c.handle))
    image->update(c.properties, m_textureResources.get(c.properties.handle).get());
}

void RendererGL41::execute(CommandDestroyTextureImage& c)
{
  std::shared_ptr<TextureImageGL> image = m_textureImageResources.get(c.handle);
  if (!image)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid texture image.");
    return;
  }
  image->destroy();
  m_textureImageResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandCreateSampler& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandCreateSampler");
  auto sampler = std::make_shared<SamplerGL>();
  m_samplerResources.set(c.handle, sampler);
  sampler->create(c.properties);
}

void RendererGL41::execute(CommandUpdateSampler& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandUpdateSampler");
  std::shared_ptr<SamplerGL> sampler = m_samplerResources.get(c.handle);
  if (!sampler)
  {
    Logger::error("[RendererGL] Trying to update an invalid sampler.");
    return;
  }
  sampler->update(c.properties);
}

void RendererGL41::execute(CommandDestroySampler& c)
{
  std::shared_ptr<SamplerGL> sampler = m_samplerResources.get(c.handle);
  if (!sampler)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid sampler.");
    return;
  }
  sampler->destroy();
  m_samplerResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandCreateTexture& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Create Texture");
  auto texture = std::make_shared<TextureGL>();
  m_textureResources.set(c.handle, texture);
  texture->create(c.properties);
}

void RendererGL41::execute(CommandResizeTexture& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("Resize Texture");
  releaseCurrentTextures();
  std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle);
  if (!texture)
  {
    Logger::error("[RendererGL] Trying to resize an invalid texture.");
    return;
  }
  texture->resize(c.width, c.height, c.depth);
}

void RendererGL41::execute(CommandUpdateTexture& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandUpdateTexture");
  releaseCurrentTextures();
  std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle);
  if (!texture)
  {
    Logger::error("[RendererGL] Trying to update an invalid texture.");
    return;
  }
  texture->update(c.properties);
}

void RendererGL41::execute(CommandUpdateTextureBatchData& c)
{
  DAZERIDODEDA_GL_DEBUG_GROUP("CommandUpdateTextureBatchData");
  std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle);
  if (!texture)
  {
    Logger::error("[RendererGL] Trying to update an invalid texture.");
    return;
  }
  texture->updateBatchData(c.properties);
}

void RendererGL41::execute(CommandDestroyTexture& c)
{
  releaseCurrentTextures();
  std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle);
  if (!texture)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid texture.");
    return;
  }
  texture->destroy();
  m_textureResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandReadbackTexture& c)
{
  std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle);
  if (!texture)
  {
    Logger::error("[RendererGL] Trying to read back an invalid texture.");
    return;
  }
  texture->readbackData();
}

void RendererGL41::execute(CommandGenerateMipmap& c)
{
  if (std::shared_ptr<TextureGL> texture = m_textureResources.get(c.handle))
    texture->generateMipmap();
}

// Render targets.

void RendererGL41::execute(CommandCreateRenderTarget& c)
{
  m_renderTargetResources.set(c.handle, std::make_shared<RenderTargetGL>());
  CommandUpdateRenderTarget update;
  update.init(c.handle, c.properties);
  execute(update);
}

void RendererGL41::execute(CommandUpdateRenderTarget& c)
{
  std::shared_ptr<RenderTargetGL> renderTarget = m_renderTargetResources.get(c.handle);
  if (!renderTarget)
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("Update RenderTarget");
  std::vector<TextureGL*> textures;
  textures.reserve(c.properties.renderTargets.size());
  for (const RenderTextureProperty& attachment : c.properties.renderTargets)
    textures.push_back(m_textureResources.get(attachment.handle).get());
  renderTarget->update(c.properties, textures);
}

void RendererGL41::execute(CommandDestroyRenderTarget& c)
{
  std::shared_ptr<RenderTargetGL> renderTarget = m_renderTargetResources.get(c.handle);
  if (!renderTarget)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid render target.");
    return;
  }
  m_currentRenderTarget = RenderTargetHandle();
  renderTarget->destroy();
  m_renderTargetResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

// Viewports and barriers.

void RendererGL41::execute(CommandCreateViewport& c)
{
  auto viewport = std::make_shared<ViewportGL>();
  m_viewportResources.set(c.handle, viewport);
  viewport->create(c.properties);
}

void RendererGL41::execute(CommandUpdateViewport& c)
{
  std::shared_ptr<ViewportGL> viewport = m_viewportResources.get(c.handle);
  if (!viewport)
    return;
  viewport->update(c.properties);
  // The next draw applies it again.
  if (c.handle == m_currentViewport)
    m_currentViewport = ViewportHandle();
}

void RendererGL41::execute(CommandDestroyViewport& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to destroy an invalid viewport.");
    return;
  }
  m_viewportResources.destroyHandle(c.handle);
  if (c.handle == m_currentViewport)
    m_currentViewport = ViewportHandle();
  invalidate(c.handle);
}

void RendererGL41::execute(CommandMemoryBarrier& c)
{
  glMemoryBarrier(TranslatorGL::translateMemoryBarrier(c.bitfield));
}

// Shader objects, programs and parameters.

void RendererGL41::execute(CommandCreateShaderObject& c)
{
  auto object = std::make_shared<ShaderObjectGL>();
  m_shaderObjectResources.set(c.handle, object);
  const bool compiled = object->create(c.properties);
  if (!compiled || SoPreferences::getBool("QLN_GLSL_DEBUG", false))
  {
    ErrorText error = shaderObjectError(c.handle);
    object->getErrorMessage(error.text);
  }
}

void RendererGL41::execute(CommandDestroyShaderObject& c)
{
  std::shared_ptr<ShaderObjectGL> object = m_shaderObjectResources.get(c.handle);
  if (!object)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid shader object.");
    return;
  }
  clearShaderObjectError(c.handle);
  object->destroy();
  m_shaderObjectResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

void RendererGL41::execute(CommandCreateShaderProgram& c)
{
  auto program = std::make_shared<ShaderProgramGL>();
  m_shaderProgramResources.set(c.handle, program);
  if (c.properties.shaderObjects.empty())
  {
    shaderProgramError(c.handle).text = "No shader objects provided.";
    return;
  }
  std::vector<unsigned> names;
  for (const ShaderObjectHandle& handle : c.properties.shaderObjects)
  {
    if (std::shared_ptr<ShaderObjectGL> object = m_shaderObjectResources.get(handle))
      names.push_back(object->getShaderObject());
    else
      Logger::error("[RendererGL] Trying to link an invalid shader object.");
  }
  const bool linked = program->create(c.properties, names);
  if (!linked || SoPreferences::getBool("QLN_GLSL_DEBUG", false))
  {
    ErrorText error = shaderProgramError(c.handle);
    program->getErrorMessage(error.text);
  }
}

void RendererGL41::execute(CommandDestroyShaderProgram& c)
{
  std::shared_ptr<ShaderProgramGL> program = m_shaderProgramResources.get(c.handle);
  if (!program)
  {
    Logger::error("[RendererGL] Trying to destroy an invalid shader program.");
    return;
  }
  clearShaderProgramError(c.handle);
  program->destroy();
  m_shaderProgramResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

template <typename P> void RendererGL41::createShaderParameter(CommandCreateShaderParameter<P>& c)
{
  auto parameter = std::make_shared<ShaderParameterGLValue<P>>();
  parameter->create(c.properties);
  m_shaderParameterResources.set(c.handle, parameter);
}

template <typename P> void RendererGL41::updateShaderParameter(CommandUpdateShaderParameter<P>& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to update an invalid param.");
    return;
  }
  // A parameter keeps its kind: an update of another kind, or of an empty slot, changes nothing.
  std::shared_ptr<ShaderParameterGL> parameter = m_shaderParameterResources.get(c.handle);
  auto* typed = dynamic_cast<ShaderParameterGLValue<P>*>(parameter.get());
  if (!typed)
  {
    Logger::error("[RendererGL] Trying to update a param of another kind.");
    return;
  }
  typed->update(c.properties);
}

#define DAZERIDODEDA_GL41_PARAMETER_COMMANDS(Kind)                                                         \
  void RendererGL41::execute(CommandCreateShaderParameter##Kind& c) { createShaderParameter(c); }          \
  void RendererGL41::execute(CommandUpdateShaderParameter##Kind& c) { updateShaderParameter(c); }
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_GL41_PARAMETER_COMMANDS, )
#undef DAZERIDODEDA_GL41_PARAMETER_COMMANDS

void RendererGL41::execute(CommandDestroyShaderParameter& c)
{
  if (!c.handle.isValid())
  {
    Logger::error("[RendererGL] Trying to destroy an invalid param.");
    return;
  }
  m_shaderParameterResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

// Queries.

void RendererGL41::execute(CommandCreateQuery& c)
{
  auto query = std::make_shared<QueryGL>();
  m_queryResources.set(c.handle, query);
  query->create(c.properties);
}

void RendererGL41::execute(CommandBeginQuery& c)
{
  if (std::shared_ptr<QueryGL> query = m_queryResources.get(c.handle))
    query->begin();
}

void RendererGL41::execute(CommandEndQuery& c)
{
  if (std::shared_ptr<QueryGL> query = m_queryResources.get(c.handle))
    query->end();
}

void RendererGL41::execute(CommandGetQueryResult& c)
{
  if (std::shared_ptr<QueryGL> query = m_queryResources.get(c.handle))
    postQueryResult(c.handle, query->getResult());
}

void RendererGL41::execute(CommandDestroyQuery& c)
{
  std::shared_ptr<QueryGL> query = m_queryResources.get(c.handle);
  if (!query)
    return;
  clearQueryResult(c.handle);
  query->destroy();
  m_queryResources.destroyHandle(c.handle);
  invalidate(c.handle);
}

} // namespace dazeridodeda

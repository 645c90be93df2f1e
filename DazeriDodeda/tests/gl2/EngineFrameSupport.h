#pragma once
// An engine context on the caller's context, with a 64 x 64 render target (colour and depth
// textures) as its default target, a viewport over it and a program that draws coloured
// geometry; helpers to record geometry and to present the frame into a framebuffer object of
// the caller and read it back.

#include "../gl/GLTestSupport.h"

#include "context/ContextBase.h"
#include "renderer/GL/RendererGL46.h"

#include <DazeriDodeda/DazeriDodeda.h>
#include <DazeriDodeda/RenderCache.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace test
{

// RGBA8 pixels, bottom row first as OpenGL reads them.
struct Image
{
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;

  std::array<int, 4> at(int x, int y) const
  {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
};

// A framebuffer object of the caller with an RGBA8 colour texture, made in the current context.
class CallerFramebuffer
{
public:
  CallerFramebuffer(int width, int height) : m_width(width), m_height(height)
  {
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
  }
  ~CallerFramebuffer()
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_color);
  }
  CallerFramebuffer(const CallerFramebuffer&) = delete;
  CallerFramebuffer& operator=(const CallerFramebuffer&) = delete;

  void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo); }
  bool isComplete() const
  {
    bind();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  void clear(float r, float g, float b) const
  {
    bind();
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  Image read() const
  {
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
  }
  GLuint fbo() const { return m_fbo; }

private:
  int m_width;
  int m_height;
  GLuint m_fbo = 0;
  GLuint m_color = 0;
};

// One coloured 2D vertex in normalized device coordinates.
struct ColoredVertex
{
  float x, y, z;
  float r, g, b, a;
};

class EngineScene
{
public:
  static constexpr int Size = 64;

  // 'renderer' is the QLN_DAZERIDODEDA_RENDERER value; further preferences are set for the
  // context's construction.
  explicit EngineScene(const char* renderer, std::initializer_list<std::pair<const char*, const char*>> extra = {});
  ~EngineScene();
  EngineScene(const EngineScene&) = delete;
  EngineScene& operator=(const EngineScene&) = delete;

  bool isValid() const { return m_valid; }
  ContextInterface& context() { return *m_context; }
  // The OpenGL renderer (a scene on another back end has none).
  RendererGL41& renderer() { return *m_renderer; }
  ShaderProgramHandle program() const { return m_program; }
  RenderTargetHandle renderTarget() const { return m_renderTarget; }
  ViewportHandle viewport() const { return m_viewport; }
  TextureHandle colorTexture() const { return m_colorTexture; }
  TextureHandle depthTexture() const { return m_depthTexture; }

  // A shader state on the scene's target, viewport and program.
  std::shared_ptr<ShaderStateCoreProperties> shaderState() const;
  // Another program, made at once; invalid when it does not link.
  ShaderProgramHandle createProgram(const char* vertexSource, const char* fragmentSource);
  // A uniform buffer of 'size' bytes named 'name' with the given contents.
  ShaderBufferHandle createUniformBuffer(const std::string& name, const void* data, intptr_t size);
  // A set of triangles (three vertices each) with "position" and "color" vertex buffers, drawn
  // through the global index buffer; the buffers are kept for the scene's life.
  DrawPropertiesHandle createTriangles(const std::vector<ColoredVertex>& vertices,
                                       PrimitiveType type = PRIM_TRIANGLE,
                                       const std::vector<ShaderBufferHandle>& shaderStateBuffers = {});
  DrawHandle createDraw(const std::vector<DrawPropertiesHandle>& sets,
                        std::shared_ptr<const GfxStateProperties> gfx = std::make_shared<GfxStateProperties>());
  // Records a clear of colour and depth.
  void clear(RenderCache& cache, float r, float g, float b) const;
  // Appends, submits with waiting.
  void run(const std::shared_ptr<RenderCache>& cache);
  // Presents the last frame into 'target', which is left bound, and reads it back.
  Image present(const CallerFramebuffer& target);

  std::vector<VertexBufferHandle> m_vertexBuffers;
  std::vector<BufferHandle> m_buffers;

private:
  CurrentContext m_caller;
  std::vector<std::unique_ptr<ScopedPreferences>> m_preferences;
  std::unique_ptr<ContextInterface> m_context;
  RendererGL41* m_renderer = nullptr;
  ShaderProgramHandle m_program;
  RenderTargetHandle m_renderTarget;
  ViewportHandle m_viewport;
  TextureHandle m_colorTexture;
  TextureHandle m_depthTexture;
  bool m_valid = false;
};

// Two triangles covering the pixel rectangle [x0, x1) x [y0, y1) of a Size x Size target.
std::vector<ColoredVertex> rectangle(int x0, int y0, int x1, int y1, float r, float g, float b, float a = 1.0f,
                                     float z = 0.0f);

} // namespace test
} // namespace dazeridodeda

// Demo: brings up the toolkit base, finds OpenGL through EGL, renders an offscreen
// frame and stores it through the graphical-test service.
#include "EngineDemo.h"
#include "ModulesDemo.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoModule.h>
#include <Quillon/SoQuillonBase.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Offscreen
{
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;

  bool create()
  {
    display = SoGLEW::getDefaultDisplay();
    if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
      return false;
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, attribs, &config, 1, &count) != EGL_TRUE || count == 0)
      return false;
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
  }
  ~Offscreen()
  {
    if (context != EGL_NO_CONTEXT)
    {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
  }
};

// Clears a framebuffer to a vertical gradient of scissored bands and reads it back, top row first.
std::vector<unsigned char> renderBands(int width, int height)
{
  GLuint fbo = 0, rbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &rbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
  glViewport(0, 0, width, height);
  glEnable(GL_SCISSOR_TEST);
  const int bands = 8;
  for (int i = 0; i < bands; ++i)
  {
    glScissor(0, i * height / bands, width, height / bands);
    glClearColor(i / float(bands - 1), 0.3f, 1.0f - i / float(bands - 1), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  std::vector<unsigned char> pixels(size_t(width) * height * 4);
  std::vector<unsigned char> flipped(pixels.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
  glDeleteRenderbuffers(1, &rbo);
  glDeleteFramebuffers(1, &fbo);
  return flipped;
}
} // namespace

int main()
{
  SoQuillonBase::init();
  for (const SoModule* module : SoModule::getModules())
    std::printf("%s %s (%s)\n", module->getLibraryName().getString(), module->getVersion().getString(),
                module->getPlatform().getString());

  demoSceneDatabase();
  demoCpuAlgorithms();
  demoImageData();
  demoMeshExtraction();

  Offscreen offscreen;
  if (!offscreen.create())
  {
    std::fprintf(stderr, "No OpenGL context through EGL (error 0x%x)\n", eglGetError());
    return 1;
  }
  SoGLGlew loader;
  loader.initGLEWContext();
  if (!loader.initGLEW())
  {
    std::fprintf(stderr, "OpenGL entry points could not be loaded\n");
    return 1;
  }
  std::printf("OpenGL %d.%d through EGL: %s | %s | %s\n", loader.glewGetContextIV()->majorVersion,
              loader.glewGetContextIV()->minorVersion, glGetString(GL_VENDOR), glGetString(GL_RENDERER),
              glGetString(GL_VERSION));

  const std::string path = "qln_demo.png";
  const auto pixels = renderBands(256, 128);
  if (!SoGraphicalTestSingleton::writePng(path, pixels.data(), 256, 128))
    return 1;
  std::printf("Offscreen frame written to %s\n", path.c_str());
  if (!demoEngineFrame("qln_engine_frame.png", 320, 240))
    return 1;
  SoQuillonBase::finish();
  return 0;
}

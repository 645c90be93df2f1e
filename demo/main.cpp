// Demo: brings up the toolkit base, finds OpenGL through EGL, renders an offscreen
// frame and stores it through the graphical-test service.
#include "EngineDemo.h"
#include "ModulesDemo.h"
#include "OffscreenGL.h"
#include "SceneRenderDemo.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoModule.h>
#include <Quillon/SoQuillonBase.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Clears a framebuffer to a vertical gradient of scissored bands and reads it back, top row first.
std::vector<unsigned char> renderBands(int width, int height)
{
  OffscreenFrame frame(width, height);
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
  return frame.read();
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

  OffscreenContext offscreen;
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
  if (!demoSceneFile(".", "qln_scene_", 320, 240))
    return 1;
  SoQuillonBase::finish();
  return 0;
}

#include "SceneRenderDemo.h"

#include <Quillon/SoDB.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/SoGraphicalTestSingleton.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/nodes/SoSeparator.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char* const kScene = R"(#Quillon V2.0 ascii
Separator {
  PerspectiveCamera { position 0 0 12 nearDistance 1 farDistance 30 }
  DirectionalLight { direction -0.3 -0.4 -1 }
  Material { diffuseColor 0.9 0.2 0.2 specularColor 0.4 0.4 0.4 shininess 0.4 }
  Separator { Translation { translation -2.5 2 0 } Rotation { rotation 1 1 0 0.6 } Cube { } }
  Material { diffuseColor 0.2 0.8 0.2 }
  Separator { Translation { translation 2.5 2 0 } Sphere { } }
  Material { diffuseColor 0.2 0.3 0.9 }
  Separator { Translation { translation -2.5 -2 0 } Cone { } }
  Material { diffuseColor 0.9 0.8 0.1 }
  Separator { Translation { translation 2.5 -2 0 } Rotation { rotation 1 0 0 0.5 } Cylinder { } }
}
)";
} // namespace

bool demoSceneFile(const char* directory, const char* prefix, int width, int height)
{
  SoDB::init();
  SoInput in;
  in.setBuffer(kScene, std::strlen(kScene));
  SoRef<SoSeparator> root = SoDB::readAll(&in);
  if (!root)
    return false;

  GLuint fbo = 0, rbo[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(2, rbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);

  glClearColor(0.1f, 0.1f, 0.12f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SoGLRenderAction action(SbViewportRegion(static_cast<short>(width), static_cast<short>(height)));
  action.apply(root.ptr());

  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4), topFirst(pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row, &topFirst[static_cast<size_t>(y) * row]);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(2, rbo);
  glDeleteFramebuffers(1, &fbo);

  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  service.setOutputDirectory(directory);
  service.setFilePrefix(prefix);
  service.requestFrame(1);
  if (!service.writeFrame(topFirst.data(), SbVec2i32(width, height), 1))
    return false;
  std::printf("Scene file (camera, light, materials, cube, sphere, cone, cylinder) rendered to %s\n",
              service.getLastWrittenFile().getString());
  return true;
}

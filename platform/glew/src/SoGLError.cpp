#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLError.h>
#include <Quillon/SoGLGlew.h>

bool SoGLError::post(const char* text)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return false;
  bool any = false;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
  {
    SoDebugError::post("SoGLError", "%s: OpenGL error 0x%x", text != nullptr ? text : "", static_cast<unsigned>(error));
    any = true;
  }
  return any;
}

bool SoGLExtension::isAvailable(const char* name)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT || name == nullptr)
    return false;
  SoGLEWContext context;
  return SoGLEW::glewContextInit(&context) == GLEW_OK && SoGLEW::glewContextIsSupported(&context, name);
}

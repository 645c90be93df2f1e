#include <Quillon/SbGlContextHelper.h>

#include "utils/GL/ContextHelpers.h"

#include <EGL/egl.h>

namespace GLu = dazeridodeda::utils::GL;

SbGlContextHelper::GLContext SbGlContextHelper::getCurrentContext()
{
  return GLu::getCurrentContext();
}

SbGlContextHelper::Display SbGlContextHelper::getCurrentDisplay()
{
  return GLu::getCurrentDisplay();
}

SbGlContextHelper::Drawable SbGlContextHelper::getCurrentDrawable()
{
  return GLu::getCurrentDrawable();
}

bool SbGlContextHelper::isValidDisplay(Display display)
{
  return GLu::isValidDisplay(display);
}

SbGlContextHelper::VisualInfo SbGlContextHelper::getWindowVisualInfo(Display display, Drawable drawable)
{
  return GLu::getWindowVisualInfo(display, drawable);
}

SbGlContextHelper::VisualInfo SbGlContextHelper::getWindowVisualInfo(Display display, Drawable drawable,
                                                                     GLContext context)
{
  // A surfaceless context has no surface to ask: its own config id names the config.
  if (drawable == nullptr && context != nullptr && display != nullptr)
  {
    EGLint configId = 0;
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglQueryContext(display, context, EGL_CONFIG_ID, &configId) != EGL_TRUE)
      return nullptr;
    const EGLint attribs[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (eglChooseConfig(display, attribs, &config, 1, &count) != EGL_TRUE || count == 0)
      return nullptr;
    return config;
  }
  return GLu::getWindowVisualInfo(display, drawable, 0);
}

void SbGlContextHelper::releaseVisualInfo(VisualInfo visualInfo)
{
  GLu::releaseVisualInfo(visualInfo);
}

SbGlContextHelper::GLContext SbGlContextHelper::createContext(Display display, VisualInfo visualInfo,
                                                              GLContext shareList, bool direct)
{
  return GLu::createContext(display, visualInfo, shareList, direct, 0);
}

SbGlContextHelper::GLContext SbGlContextHelper::createContextAttribs(Display display, VisualInfo visualInfo,
                                                                     GLContext shareList, bool direct,
                                                                     const std::vector<int>& attribs)
{
  return GLu::createContextAttribs(display, visualInfo, shareList, direct, attribs);
}

bool SbGlContextHelper::destroyContext(Display display, GLContext context)
{
  return GLu::destroyContext(display, context);
}

bool SbGlContextHelper::makeCurrent(Display display, Drawable drawable, GLContext context)
{
  return GLu::makeCurrent(display, drawable, context);
}

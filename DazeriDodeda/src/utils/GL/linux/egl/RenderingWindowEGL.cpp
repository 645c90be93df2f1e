#include "utils/GL/RenderingWindow.h"

#include "utils/Logger.h"

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{
namespace utils
{

RenderingWindow::RenderingWindow(const SbVec2i32&) : m_drawable(EGL_NO_SURFACE), m_display(eglGetCurrentDisplay())
{
  // Without a current display take the default one, surfaceless when there is no window system.
  if (m_display == EGL_NO_DISPLAY)
    m_display = SoGLEW::getDefaultDisplay();
  if (m_display == EGL_NO_DISPLAY)
  {
    Logger::error("eglGetDisplay returned EGL_NO_DISPLAY. Error: {}", eglGetError());
    return;
  }
  m_format.setDisplay(m_display);
  if (!m_format.activate())
    Logger::error("Can't create visual for window");
}

} // namespace utils
} // namespace dazeridodeda

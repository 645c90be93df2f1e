#pragma once
// An EGL display paired with the pixel format whose config contexts are made on. No surface is
// ever made: the engine's context is made current without one and draws into its own render
// targets.

#include "utils/GL/Format.h"

#include <Quillon/SbVec2i32.h>

namespace dazeridodeda
{
namespace utils
{

class RenderingWindow
{
public:
  // The size is not used, since no surface is made.
  explicit RenderingWindow(const SbVec2i32& size);

  GL::Format& getFormat() { return m_format; }
  const GL::Format& getFormat() const { return m_format; }
  void*& getDisplay() { return m_display; }
  void* getDisplay() const { return m_display; }
  void*& getDrawable() { return m_drawable; }
  void* getDrawable() const { return m_drawable; }

private:
  void* m_drawable;
  void* m_display;
  GL::Format m_format;
};

} // namespace utils
} // namespace dazeridodeda

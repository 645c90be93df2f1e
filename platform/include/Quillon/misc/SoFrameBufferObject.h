#pragma once
#include <cstdint>
#include <Quillon/SbBase.h>
#include <Quillon/SbVec2i32.h>

class SoState;

// An OpenGL framebuffer of its own: a colour texture and a depth buffer of a size. bind()
// makes it the drawing target (creating or resizing its buffers first), unbind() brings back
// the target and viewport that were current before.
class SoFrameBufferObject
{
public:
  SoFrameBufferObject();
  ~SoFrameBufferObject();
  SoFrameBufferObject(const SoFrameBufferObject&) = delete;
  SoFrameBufferObject& operator=(const SoFrameBufferObject&) = delete;

  // Framebuffer objects can be used in the current context.
  static SbBool isAvailable(SoState* state = nullptr);

  void setSize(const SbVec2i32& size) { m_size = size; }
  const SbVec2i32& getSize() const { return m_size; }
  // OpenGL internal format of the colour texture (GL_RGBA8 by default).
  void setColorInternalFormat(unsigned format) { m_colorFormat = format; }

  // FALSE without a current context, with an empty size or an incomplete framebuffer.
  SbBool bind(SoState* state = nullptr);
  void unbind(SoState* state = nullptr);
  SbBool isBound() const { return m_bound; }
  // The colour texture (0 before the first bind).
  unsigned getColorTexture() const { return m_colorTexture; }
  // Reads the colour buffer as RGBA bytes, bottom row first (4 x width x height bytes).
  SbBool readColor(unsigned char* rgba) const;

private:
  void release();

  SbVec2i32 m_size{0, 0};
  SbVec2i32 m_allocated{0, 0};
  unsigned m_colorFormat;
  unsigned m_allocatedFormat = 0;
  unsigned m_framebuffer = 0;
  unsigned m_colorTexture = 0;
  unsigned m_depthBuffer = 0;
  uint64_t m_contextId = 0;
  bool m_bound = false;
  int m_previousFramebuffer = 0;
  int m_previousViewport[4] = {0, 0, 0, 0};
};

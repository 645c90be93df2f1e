#pragma once
// Pixel format of an OpenGL context: wanted buffers and bit depths, plus the display and the
// config (visual info) chosen for them. Changing a rendering attribute forgets the chosen
// config. Forwards every operation to the render engine's format.

#include <Quillon/SbGlContextHelper.h>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{
class Format;
}
} // namespace utils
} // namespace dazeridodeda

class SoGLFormat
{
public:
  SoGLFormat();
  explicit SoGLFormat(const SbGlContextHelper::Display& display);
  SoGLFormat(const SoGLFormat& other);
  SoGLFormat& operator=(const SoGLFormat& other);
  virtual ~SoGLFormat();

  void setDoubleBuffersEnabled(bool enabled);
  bool hasDoubleBuffers() const;
  void setDepthEnabled(bool enabled);
  bool hasDepth() const;
  void setDepthBits(int bits);
  int getDepthBits() const;
  void setAlphaEnabled(bool enabled);
  bool hasAlpha() const;
  void setSampleBuffersEnabled(bool enabled);
  bool hasSampleBuffers() const;
  void setSamplesCount(int count);
  int getSamplesCount() const;
  void setStereoEnabled(bool enabled);
  bool hasStereo() const;
  void setRgbEnabled(bool enabled);
  bool hasRgb() const;
  void setRedBits(int bits);
  int getRedBits() const;
  void setGreenBits(int bits);
  int getGreenBits() const;
  void setBlueBits(int bits);
  int getBlueBits() const;
  void setAlphaBits(int bits);
  int getAlphaBits() const;
  void setFloatColorBufferEnabled(bool enabled);
  bool hasFloatColorBuffer() const;
  void setStencilBufferEnabled(bool enabled);
  bool hasStencilBuffer() const;
  void setStencilBufferBits(int bits);
  int getStencilBufferBits() const;
  void setAccumBufferEnabled(bool enabled);
  bool hasAccumBuffer() const;
  void setAccumBufferBits(int bits);
  int getAccumBufferBits() const;
  void setCompositionRequired(bool required);
  bool isCompositionRequired() const;
  void setGDISupportRequired(bool required);
  bool isGDISupportRequired() const;
  void setAccelerationRequired(bool required);
  bool isAccelerationRequired() const;
  void setSoftwareRendererRequired(bool required);
  bool isSoftwareRendererRequired() const;

  void setDisplay(const SbGlContextHelper::Display& display);
  const SbGlContextHelper::Display& getDisplay() const;
  // Setting a config reads its attributes into the format; null forgets the chosen one.
  void setVisualInfo(const SbGlContextHelper::VisualInfo& visualInfo);
  const SbGlContextHelper::VisualInfo& getVisualInfo() const;
  void setVisualInfoId(int id);
  int getVisualInfoId() const;

  // Whether an exactly matching config exists on the display.
  bool isAvailable() const;
  // A new format holding the nearest matching config.
  SoGLFormat getNearest() const;
  // Chooses the matching config and keeps its display and config; false when none matches.
  bool activate();

  static SoGLFormat getDefaultFormat();
  // Not available on this platform.
  static void setOpenglAttributes(const SbGlContextHelper::Display& display, int screen, int* attribs,
                                  int* count);
  bool isGDIAvailable() const { return false; }
  bool isRDPMode() const { return false; }

private:
  dazeridodeda::utils::GL::Format* m_format;
};

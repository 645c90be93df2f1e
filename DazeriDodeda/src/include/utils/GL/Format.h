#pragma once
// The pixel format an OpenGL context is made on: the wanted buffers and bit depths, plus the
// display and the EGL config found for them (the detected data). Changing a criterion forgets
// the detected data. The config belongs to its display; a format never frees it.

#include <vector>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

class Format
{
public:
  Format();
  explicit Format(void* const& display);
  Format(const Format& other);
  Format& operator=(const Format& other);
  virtual ~Format();

  void init();
  void resetDetectedData();

  bool hasDoubleBuffers() const { return m_doubleBuffers; }
  void setDoubleBuffersEnabled(bool enabled);
  bool hasDepth() const { return m_depth; }
  void setDepthEnabled(bool enabled);
  int getDepthBits() const { return m_depthBits; }
  void setDepthBits(int bits);
  bool hasAlpha() const { return m_alpha; }
  void setAlphaEnabled(bool enabled);
  bool hasOverlay() const { return m_overlay; }
  void setOverlayEnabled(bool enabled);
  int getPlane() const { return m_plane; }
  void setPlane(int plane) { m_plane = plane; }
  bool hasSampleBuffers() const { return m_sampleBuffers; }
  void setSampleBuffersEnabled(bool enabled);
  int getSamplesCount() const { return m_samplesCount; }
  void setSamplesCount(int count);
  bool hasStereo() const { return m_stereo; }
  void setStereoEnabled(bool enabled);
  bool hasRgb() const { return m_rgb; }
  void setRgbEnabled(bool enabled);
  int getRedBits() const { return m_redBits; }
  void setRedBits(int bits);
  int getGreenBits() const { return m_greenBits; }
  void setGreenBits(int bits);
  int getBlueBits() const { return m_blueBits; }
  void setBlueBits(int bits);
  int getAlphaBits() const { return m_alphaBits; }
  void setAlphaBits(int bits);
  bool hasFloatColorBuffer() const { return m_floatColorBuffer; }
  void setFloatColorBufferEnabled(bool enabled);
  bool hasStencilBuffer() const { return m_stencilBuffer; }
  void setStencilBufferEnabled(bool enabled);
  int getStencilBufferBits() const { return m_stencilBufferBits; }
  void setStencilBufferBits(int bits);
  bool hasAccumBuffer() const { return m_accumBuffer; }
  void setAccumBufferEnabled(bool enabled);
  int getAccumBufferBits() const { return m_accumBufferBits; }
  void setAccumBufferBits(int bits);
  bool isCompositionRequired() const { return m_compositionRequired; }
  void setCompositionRequired(bool required) { m_compositionRequired = required; }
  bool isGDISupportRequired() const { return m_gidSupportRequired; }
  void setGDISupportRequired(bool required) { m_gidSupportRequired = required; }
  bool isAccelerationRequired() const { return m_accelerationRequired; }
  void setAccelerationRequired(bool required);
  bool isSoftwareRendererRequired() const { return m_softwareRendererRequired; }
  void setSoftwareRendererRequired(bool required);

  void* const& getDisplay() const { return m_display; }
  void setDisplay(void* const& display) { m_display = display; }
  int getVisualInfoId() const { return m_visualInfoId; }
  void setVisualInfoId(int id) { m_visualInfoId = id; }
  void* const& getVisualInfo() const { return m_visualInfo; }
  // Stores the config and takes over its attributes; a null config only forgets the stored one,
  // and a config is not stored without a display.
  void setVisualInfo(void* const& config);

  // Whether an exactly matching config exists; the format is not changed.
  bool isAvailable() const;
  // A copy carrying the nearest config and its attributes when one is found.
  Format getNearest() const;
  // Takes the display and config of the nearest match; false when none is found.
  bool activate();

  static Format getDefaultFormat();
  static Format getDefaultOverlayFormat();
  static void readSystemVersion(unsigned& major, unsigned& minor);
  static void setOpenglAttributes(void* const& display, int, int*, int*);
  bool isGDIAvailable() const { return false; }
  bool isRDPMode() const { return false; }

private:
  bool m_doubleBuffers;
  bool m_depth;
  int m_depthBits;
  bool m_alpha;
  bool m_overlay;
  int m_plane;
  bool m_sampleBuffers;
  int m_samplesCount;
  bool m_stereo;
  bool m_rgb;
  int m_redBits;
  int m_greenBits;
  int m_blueBits;
  int m_alphaBits;
  bool m_floatColorBuffer;
  bool m_accumBuffer;
  int m_accumBufferBits;
  bool m_stencilBuffer;
  int m_stencilBufferBits;
  bool m_compositionRequired;
  bool m_gidSupportRequired;
  bool m_accelerationRequired;
  bool m_softwareRendererRequired;
  void* m_display;
  void* m_visualInfo;
  int m_visualInfoId;
};

// Finds the first EGL config matching 'format' and stores it there; 'isExact' is true on
// success. The EGL attribute list it asks for is built by getPixelFormatAttribs().
bool getNearestPixelFormat(Format& format, bool& isExact);
std::vector<int> getPixelFormatAttribs(const Format& format);

} // namespace GL
} // namespace utils
} // namespace dazeridodeda

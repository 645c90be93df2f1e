#include "utils/GL/Format.h"

#include "utils/Logger.h"

#include <EGL/egl.h>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

Format::Format()
{
  init();
}

Format::Format(void* const& display)
{
  init();
  setDisplay(display);
}

Format::Format(const Format& other)
{
  init();
  *this = other;
}

Format& Format::operator=(const Format& other)
{
  if (this == &other)
    return *this;
  setDoubleBuffersEnabled(other.m_doubleBuffers);
  setDepthEnabled(other.m_depth);
  setDepthBits(other.m_depthBits);
  setAlphaEnabled(other.m_alpha);
  setOverlayEnabled(other.m_overlay);
  setPlane(other.m_plane);
  setSampleBuffersEnabled(other.m_sampleBuffers);
  setSamplesCount(other.m_samplesCount);
  setStereoEnabled(other.m_stereo);
  setRgbEnabled(other.m_rgb);
  setRedBits(other.m_redBits);
  setGreenBits(other.m_greenBits);
  setBlueBits(other.m_blueBits);
  setAlphaBits(other.m_alphaBits);
  setFloatColorBufferEnabled(other.m_floatColorBuffer);
  setAccumBufferEnabled(other.m_accumBuffer);
  setAccumBufferBits(other.m_accumBufferBits);
  setStencilBufferEnabled(other.m_stencilBuffer);
  setStencilBufferBits(other.m_stencilBufferBits);
  setCompositionRequired(other.m_compositionRequired);
  setGDISupportRequired(other.m_gidSupportRequired);
  setAccelerationRequired(other.m_accelerationRequired);
  setSoftwareRendererRequired(other.m_softwareRendererRequired);
  setDisplay(other.m_display);
  setVisualInfo(other.m_visualInfo);
  setVisualInfoId(other.m_visualInfoId);
  return *this;
}

Format::~Format()
{
  m_visualInfo = nullptr;
  m_display = nullptr;
}

void Format::init()
{
  m_doubleBuffers = true;
  m_depth = true;
  m_depthBits = 24;
  m_alpha = true;
  m_overlay = false;
  m_plane = 0;
  m_sampleBuffers = false;
  m_samplesCount = 0;
  m_stereo = false;
  m_rgb = true;
  m_redBits = m_greenBits = m_blueBits = m_alphaBits = 8;
  m_floatColorBuffer = false;
  m_accumBuffer = false;
  m_accumBufferBits = 8;
  m_stencilBuffer = true;
  m_stencilBufferBits = 8;
  m_compositionRequired = false;
  m_gidSupportRequired = false;
  m_accelerationRequired = true;
  m_softwareRendererRequired = false;
  m_display = nullptr;
  resetDetectedData();
}

void Format::resetDetectedData()
{
  m_visualInfo = nullptr;
  m_visualInfoId = 0;
}

// Every criterion that takes part in matching forgets the config found for the old value.
#define DAZERIDODEDA_FORMAT_CRITERION(setter, Type, member)                                                \
  void Format::setter(Type value)                                                                        \
  {                                                                                                      \
    member = value;                                                                                      \
    resetDetectedData();                                                                                 \
  }

DAZERIDODEDA_FORMAT_CRITERION(setDoubleBuffersEnabled, bool, m_doubleBuffers)
DAZERIDODEDA_FORMAT_CRITERION(setDepthEnabled, bool, m_depth)
DAZERIDODEDA_FORMAT_CRITERION(setDepthBits, int, m_depthBits)
DAZERIDODEDA_FORMAT_CRITERION(setAlphaEnabled, bool, m_alpha)
DAZERIDODEDA_FORMAT_CRITERION(setOverlayEnabled, bool, m_overlay)
DAZERIDODEDA_FORMAT_CRITERION(setSampleBuffersEnabled, bool, m_sampleBuffers)
DAZERIDODEDA_FORMAT_CRITERION(setSamplesCount, int, m_samplesCount)
DAZERIDODEDA_FORMAT_CRITERION(setStereoEnabled, bool, m_stereo)
DAZERIDODEDA_FORMAT_CRITERION(setRgbEnabled, bool, m_rgb)
DAZERIDODEDA_FORMAT_CRITERION(setRedBits, int, m_redBits)
DAZERIDODEDA_FORMAT_CRITERION(setGreenBits, int, m_greenBits)
DAZERIDODEDA_FORMAT_CRITERION(setBlueBits, int, m_blueBits)
DAZERIDODEDA_FORMAT_CRITERION(setAlphaBits, int, m_alphaBits)
DAZERIDODEDA_FORMAT_CRITERION(setFloatColorBufferEnabled, bool, m_floatColorBuffer)
DAZERIDODEDA_FORMAT_CRITERION(setStencilBufferEnabled, bool, m_stencilBuffer)
DAZERIDODEDA_FORMAT_CRITERION(setStencilBufferBits, int, m_stencilBufferBits)
DAZERIDODEDA_FORMAT_CRITERION(setAccumBufferEnabled, bool, m_accumBuffer)
DAZERIDODEDA_FORMAT_CRITERION(setAccumBufferBits, int, m_accumBufferBits)
DAZERIDODEDA_FORMAT_CRITERION(setAccelerationRequired, bool, m_accelerationRequired)
DAZERIDODEDA_FORMAT_CRITERION(setSoftwareRendererRequired, bool, m_softwareRendererRequired)

#undef DAZERIDODEDA_FORMAT_CRITERION

void Format::setVisualInfo(void* const& config)
{
  if (config == nullptr)
  {
    m_visualInfo = nullptr;
    return;
  }
  if (m_display == nullptr)
    return;
  if (eglInitialize(m_display, nullptr, nullptr) != EGL_TRUE)
  {
    Logger::error("Unable to initialize EGL using eglInitialize. Error: {}", eglGetError());
    return;
  }
  // The attribute setters forget the detected data: id and config are stored after them.
  void* const keptConfig = config;
  EGLint value = 0;
  auto query = [&](EGLint attribute) { return eglGetConfigAttrib(m_display, keptConfig, attribute, &value) == EGL_TRUE; };
  if (query(EGL_ALPHA_SIZE))
    setAlphaEnabled(value > 0);
  if (query(EGL_DEPTH_SIZE))
  {
    setDepthBits(value);
    setDepthEnabled(value != 0);
  }
  if (query(EGL_COLOR_BUFFER_TYPE))
    setRgbEnabled(value == EGL_RGB_BUFFER);
  if (query(EGL_RED_SIZE))
    setRedBits(value);
  if (query(EGL_GREEN_SIZE))
    setGreenBits(value);
  if (query(EGL_BLUE_SIZE))
    setBlueBits(value);
  if (query(EGL_ALPHA_SIZE))
    setAlphaBits(value);
  if (query(EGL_STENCIL_SIZE))
    setStencilBufferBits(value);
  setDoubleBuffersEnabled(false);
  setStereoEnabled(false);
  setAccumBufferEnabled(false);
  setAccumBufferBits(0);
  if (query(EGL_NATIVE_VISUAL_ID))
    setVisualInfoId(value);
  m_visualInfo = keptConfig;
}

bool Format::isAvailable() const
{
  Format copy(*this);
  bool isExact = false;
  return getNearestPixelFormat(copy, isExact) && isExact;
}

Format Format::getNearest() const
{
  Format copy(*this);
  bool isExact = false;
  getNearestPixelFormat(copy, isExact);
  return copy;
}

bool Format::activate()
{
  Format copy(*this);
  bool isExact = false;
  if (!getNearestPixelFormat(copy, isExact))
    return false;
  setDisplay(copy.getDisplay());
  setVisualInfo(copy.getVisualInfo());
  return true;
}

Format Format::getDefaultFormat()
{
  return Format();
}

Format Format::getDefaultOverlayFormat()
{
  Format format;
  format.setOverlayEnabled(true);
  format.setPlane(1);
  return format;
}

void Format::readSystemVersion(unsigned& major, unsigned& minor)
{
  major = 0;
  minor = 0;
}

void Format::setOpenglAttributes(void* const&, int, int*, int*)
{
  Logger::error("The function {} is not available on this platform!", "setOpenglAttributes");
}

std::vector<int> getPixelFormatAttribs(const Format& format)
{
  std::vector<int> attribs = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT};
  if (format.hasRgb())
  {
    const int alphaBits = format.hasAlpha() ? format.getAlphaBits() : 0;
    attribs.insert(attribs.end(),
                   {EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_BUFFER_SIZE,
                    format.getRedBits() + format.getGreenBits() + format.getBlueBits() + alphaBits, EGL_RED_SIZE,
                    format.getRedBits(), EGL_GREEN_SIZE, format.getGreenBits(), EGL_BLUE_SIZE, format.getBlueBits(),
                    EGL_ALPHA_SIZE, alphaBits});
  }
  attribs.insert(attribs.end(), {EGL_DEPTH_SIZE, format.hasDepth() ? format.getDepthBits() : 0});
  attribs.insert(attribs.end(), {EGL_STENCIL_SIZE, format.hasStencilBuffer() ? format.getStencilBufferBits() : 0});
  attribs.insert(attribs.end(), {EGL_LEVEL, format.getPlane(), EGL_NONE});
  return attribs;
}

bool getNearestPixelFormat(Format& format, bool& isExact)
{
  isExact = false;
  const std::vector<int> attribs = getPixelFormatAttribs(format);
  void* const display = format.getDisplay();
  if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
  {
    Logger::error("Unable to initialize EGL using eglInitialize. Error: {}", eglGetError());
    return false;
  }
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(display, attribs.data(), &config, 1, &count) != EGL_TRUE || count == 0)
  {
    Logger::error("Unable to get pixel format. Error: {}", eglGetError());
    return false;
  }
  isExact = true;
  format.setVisualInfo(config);
  return true;
}

} // namespace GL
} // namespace utils
} // namespace dazeridodeda

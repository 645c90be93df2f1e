#include <Quillon/SoGLFormat.h>

#include "utils/GL/Format.h"

using dazeridodeda::utils::GL::Format;

SoGLFormat::SoGLFormat() : m_format(new Format) {}

SoGLFormat::SoGLFormat(const SbGlContextHelper::Display& display) : m_format(new Format(display)) {}

SoGLFormat::SoGLFormat(const SoGLFormat& other) : m_format(new Format(*other.m_format)) {}

SoGLFormat& SoGLFormat::operator=(const SoGLFormat& other)
{
  *m_format = *other.m_format;
  return *this;
}

SoGLFormat::~SoGLFormat()
{
  delete m_format;
}

void SoGLFormat::setDoubleBuffersEnabled(bool value)
{
  m_format->setDoubleBuffersEnabled(value);
}

bool SoGLFormat::hasDoubleBuffers() const
{
  return m_format->hasDoubleBuffers();
}

void SoGLFormat::setDepthEnabled(bool value)
{
  m_format->setDepthEnabled(value);
}

bool SoGLFormat::hasDepth() const
{
  return m_format->hasDepth();
}

void SoGLFormat::setDepthBits(int value)
{
  m_format->setDepthBits(value);
}

int SoGLFormat::getDepthBits() const
{
  return m_format->getDepthBits();
}

void SoGLFormat::setAlphaEnabled(bool value)
{
  m_format->setAlphaEnabled(value);
}

bool SoGLFormat::hasAlpha() const
{
  return m_format->hasAlpha();
}

void SoGLFormat::setSampleBuffersEnabled(bool value)
{
  m_format->setSampleBuffersEnabled(value);
}

bool SoGLFormat::hasSampleBuffers() const
{
  return m_format->hasSampleBuffers();
}

void SoGLFormat::setSamplesCount(int value)
{
  m_format->setSamplesCount(value);
}

int SoGLFormat::getSamplesCount() const
{
  return m_format->getSamplesCount();
}

void SoGLFormat::setStereoEnabled(bool value)
{
  m_format->setStereoEnabled(value);
}

bool SoGLFormat::hasStereo() const
{
  return m_format->hasStereo();
}

void SoGLFormat::setRgbEnabled(bool value)
{
  m_format->setRgbEnabled(value);
}

bool SoGLFormat::hasRgb() const
{
  return m_format->hasRgb();
}

void SoGLFormat::setRedBits(int value)
{
  m_format->setRedBits(value);
}

int SoGLFormat::getRedBits() const
{
  return m_format->getRedBits();
}

void SoGLFormat::setGreenBits(int value)
{
  m_format->setGreenBits(value);
}

int SoGLFormat::getGreenBits() const
{
  return m_format->getGreenBits();
}

void SoGLFormat::setBlueBits(int value)
{
  m_format->setBlueBits(value);
}

int SoGLFormat::getBlueBits() const
{
  return m_format->getBlueBits();
}

void SoGLFormat::setAlphaBits(int value)
{
  m_format->setAlphaBits(value);
}

int SoGLFormat::getAlphaBits() const
{
  return m_format->getAlphaBits();
}

void SoGLFormat::setFloatColorBufferEnabled(bool value)
{
  m_format->setFloatColorBufferEnabled(value);
}

bool SoGLFormat::hasFloatColorBuffer() const
{
  return m_format->hasFloatColorBuffer();
}

void SoGLFormat::setStencilBufferEnabled(bool value)
{
  m_format->setStencilBufferEnabled(value);
}

bool SoGLFormat::hasStencilBuffer() const
{
  return m_format->hasStencilBuffer();
}

void SoGLFormat::setStencilBufferBits(int value)
{
  m_format->setStencilBufferBits(value);
}

int SoGLFormat::getStencilBufferBits() const
{
  return m_format->getStencilBufferBits();
}

void SoGLFormat::setAccumBufferEnabled(bool value)
{
  m_format->setAccumBufferEnabled(value);
}

bool SoGLFormat::hasAccumBuffer() const
{
  return m_format->hasAccumBuffer();
}

void SoGLFormat::setAccumBufferBits(int value)
{
  m_format->setAccumBufferBits(value);
}

int SoGLFormat::getAccumBufferBits() const
{
  return m_format->getAccumBufferBits();
}

void SoGLFormat::setCompositionRequired(bool value)
{
  m_format->setCompositionRequired(value);
}

bool SoGLFormat::isCompositionRequired() const
{
  return m_format->isCompositionRequired();
}

void SoGLFormat::setGDISupportRequired(bool value)
{
  m_format->setGDISupportRequired(value);
}

bool SoGLFormat::isGDISupportRequired() const
{
  return m_format->isGDISupportRequired();
}

void SoGLFormat::setAccelerationRequired(bool value)
{
  m_format->setAccelerationRequired(value);
}

bool SoGLFormat::isAccelerationRequired() const
{
  return m_format->isAccelerationRequired();
}

void SoGLFormat::setSoftwareRendererRequired(bool value)
{
  m_format->setSoftwareRendererRequired(value);
}

bool SoGLFormat::isSoftwareRendererRequired() const
{
  return m_format->isSoftwareRendererRequired();
}

void SoGLFormat::setDisplay(const SbGlContextHelper::Display& display)
{
  m_format->setDisplay(display);
}

const SbGlContextHelper::Display& SoGLFormat::getDisplay() const
{
  return m_format->getDisplay();
}

void SoGLFormat::setVisualInfo(const SbGlContextHelper::VisualInfo& visualInfo)
{
  m_format->setVisualInfo(visualInfo);
}

const SbGlContextHelper::VisualInfo& SoGLFormat::getVisualInfo() const
{
  return m_format->getVisualInfo();
}

void SoGLFormat::setVisualInfoId(int id)
{
  m_format->setVisualInfoId(id);
}

int SoGLFormat::getVisualInfoId() const
{
  return m_format->getVisualInfoId();
}

bool SoGLFormat::isAvailable() const
{
  return m_format->isAvailable();
}

SoGLFormat SoGLFormat::getNearest() const
{
  SoGLFormat nearest;
  *nearest.m_format = m_format->getNearest();
  return nearest;
}

bool SoGLFormat::activate()
{
  return m_format->activate();
}

SoGLFormat SoGLFormat::getDefaultFormat()
{
  return SoGLFormat();
}

void SoGLFormat::setOpenglAttributes(const SbGlContextHelper::Display& display, int screen, int* attribs, int* count)
{
  Format::setOpenglAttributes(display, screen, attribs, count);
}

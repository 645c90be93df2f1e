#pragma once
// A display attached to a GPU. None are created on this platform.

#include <Quillon/SbPImpl.h>
#include <Quillon/SbString.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SoRef.h>

class SoGLDevice;
class SoGLScreenDevice;

namespace quillon
{
namespace impl
{
class SoGLScreenDeviceImpl : public SbPImpl<SoGLScreenDevice>
{
public:
  explicit SoGLScreenDeviceImpl(SoGLScreenDevice* screen) : SbPImpl<SoGLScreenDevice>(screen) {}

  SbVec2f m_physicalSize{0, 0};
  SbVec2i32 m_resolution{0, 0};
  unsigned int m_depthColor = 0;
  SbString m_name;
  bool m_isPrimary = false;
  SoGLDevice* m_glDevice = nullptr;

  void setPhysicalSize(const SbVec2f& size) { m_physicalSize = size; }
  void setResolution(const SbVec2i32& resolution) { m_resolution = resolution; }
  void setColorDepth(unsigned int depth) { m_depthColor = depth; }
  void setName(const SbString& name) { m_name = name; }
  void setGLDevice(SoGLDevice* device) { m_glDevice = device; }
  bool isPrimary() const { return m_isPrimary; }
  void setPrimary(bool primary) { m_isPrimary = primary; }
};
} // namespace impl
} // namespace quillon

class SoGLScreenDevice
{
public:
  SoGLScreenDevice() : m_impl(new quillon::impl::SoGLScreenDeviceImpl(this)) {}
  virtual ~SoGLScreenDevice() = default;

  SbVec2f getPhysicalSize() const { return m_impl->m_physicalSize; }
  SbVec2i32 getResolution() const { return m_impl->m_resolution; }
  unsigned int getColorDepth() const { return m_impl->m_depthColor; }
  SbString getName() const { return m_impl->m_name; }
  SoGLDevice* getGLDevice() const { return m_impl->m_glDevice; }

  quillon::impl::SoGLScreenDeviceImpl* getImpl() const { return m_impl.ptr(); }

private:
  SoRef<quillon::impl::SoGLScreenDeviceImpl> m_impl;
};

#pragma once
// The device context of the CPU: binding only marks it current on the calling thread.

#include <Quillon/SoDeviceContext.h>

class SoCpuDevice;

class SoCpuContext : public SoDeviceContext
{
public:
  explicit SoCpuContext(SoCpuDevice* device);

  void bind() override;
  void unbind() override;
  bool isCurrent() const override;

  SoCpuDevice* getDevice() const { return m_device; }

  // The CPU context bound last on the calling thread, null when none.
  static SoCpuContext* getCurrent();

private:
  SoCpuDevice* m_device;
  SoCpuContext* m_previous = nullptr;
  int m_bindCount = 0;
};

#pragma once
// An object that lives in the share group of device contexts (a GPU buffer, a texture...).
// The group holds a reference on each cache registered with it, and asks each to release
// its device objects when the group itself is destroyed (its last context is gone).

#include <Quillon/SoRefCounter.h>

class SoDeviceContextSharedGroup;

class SoBaseContextCache : public SoRefCounter
{
public:
  // Called by 'group' when it is destroyed, before it drops its reference.
  virtual void release(SoDeviceContextSharedGroup* group) = 0;

protected:
  SoBaseContextCache() = default;
  ~SoBaseContextCache() override = default;
};

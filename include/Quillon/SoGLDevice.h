#pragma once
// One GPU: name, driver version, total memory and the memory still available.
//
// The GPUs are enumerated once, on first use, with `lspci` and `nvidia-smi` run through
// SoShellCommand, and registered in the core's device list (SoDevice), the first GPU in
// front. Without an NVIDIA GPU one default device is made (512 MiB, "Unknown", "0.0").
// Preferences: "QLN_BUGLE_DEBUG" (false) adds a default device at each initClass();
// "QLN_NOTUSEGPU" (false) makes findFirstAvailableDevice() return null.

#include <Quillon/SbString.h>
#include <Quillon/SoDevice.h>

#include <vector>

class SoGLScreenDevice;
class SoGLDeviceSettings;

class SoGLDevice : public SoDevice
{
public:
  enum VideoCardType
  {
    VC_ATI = 0,
    VC_NVIDIA = 1,
    VC_VIRTUALBOX = 2,
    VC_MESA = 3,
    VC_UNKNOWN = 4
  };

  static void initClass();
  static void exitClass();

  static unsigned int getDevicesCount();
  // Throws std::out_of_range outside the list.
  static SoGLDevice* getDevice(int index);
  static SoGLDevice* findFirstAvailableDevice();

  unsigned long long getTotalMemory() const override { return m_totalMemory; }
  unsigned long long getAvailableMemory() const override;
  unsigned int getLogicalUnits() const override { return m_logicalUnitsCount; }
  SbString getDriverVersion() const override { return m_drvVer; }
  SbString getDeviceName() const override { return m_name; }
  VideoCardType getVideoCardType() const { return m_vcType; }

  // Allocated and available memory in bytes, from the driver's memory extensions on the
  // current context (or the hidden window); available never exceeds the total.
  void getMemoryInfo(unsigned long long& allocatedMemory, unsigned long long& availableMemory) const;

  // No settings on this platform: null.
  virtual SoGLDeviceSettings* getDeviceSettings();

  SoGLScreenDevice* getMainScreenDevice() const;
  unsigned int getScreenDevicesCount() const;
  SoGLScreenDevice* getScreenDevice(int index) const;

  ~SoGLDevice() override;

protected:
  SoGLDevice();
  static bool findFirstDeviceFunc(SoDevice* device);

private:
  static void defaultDeviceInit();
  static void enumerate();

  unsigned long long m_totalMemory = 0x20000000ull;
  unsigned int m_logicalUnitsCount = 1;
  SbString m_name = "Unknown";
  SbString m_drvVer = "0.0";
  VideoCardType m_vcType = VC_UNKNOWN;
  std::vector<SoGLScreenDevice*> m_screenDevices;
};

#pragma once
// A compute or graphics device of the machine, and the process-wide list of devices.
//
// Device classes register their devices here, so that memory policies and reports find
// them without knowing the classes. The list does not own the devices: the class that
// registered a device unregisters and deletes it.

#include <Quillon/SbString.h>

#include <vector>

class SoDevice
{
public:
  typedef bool FindFunction(SoDevice* device);

  virtual ~SoDevice();

  // Memory of the device in bytes, and the part that is still available.
  virtual unsigned long long getTotalMemory() const = 0;
  virtual unsigned long long getAvailableMemory() const = 0;
  virtual unsigned int getLogicalUnits() const = 0;
  virtual SbString getDriverVersion() const = 0;
  virtual SbString getDeviceName() const = 0;

  // Appends the device to the list (a device already listed is not added twice).
  static void registerDevice(SoDevice* device);
  // Removes the device from the list; false when it was not listed.
  static bool unRegisterDevice(SoDevice* device);
  // The first listed device for which 'predicate' is true, or null.
  static SoDevice* find(FindFunction* predicate);

  // The list, in its order (a copy taken under the list lock).
  static std::vector<SoDevice*> getDevices();
  static size_t getDevicesCount();

  // Lock of the list, for walks and direct edits of s_devices; re-entrant.
  static void lockDevicesList();
  static void unlockDevicesList();

protected:
  SoDevice() = default;

  // The process-wide list; edit it only between lockDevicesList() and unlockDevicesList().
  static std::vector<SoDevice*> s_devices;
};

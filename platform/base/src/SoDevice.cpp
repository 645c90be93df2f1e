#include <Quillon/SoDevice.h>

#include <algorithm>
#include <mutex>

std::vector<SoDevice*> SoDevice::s_devices;

namespace
{
std::recursive_mutex& devicesMutex()
{
  static std::recursive_mutex mutex;
  return mutex;
}
} // namespace

SoDevice::~SoDevice() = default;

void SoDevice::lockDevicesList()
{
  devicesMutex().lock();
}

void SoDevice::unlockDevicesList()
{
  devicesMutex().unlock();
}

void SoDevice::registerDevice(SoDevice* device)
{
  if (device == nullptr)
    return;
  std::lock_guard<std::recursive_mutex> lock(devicesMutex());
  if (std::find(s_devices.begin(), s_devices.end(), device) == s_devices.end())
    s_devices.push_back(device);
}

bool SoDevice::unRegisterDevice(SoDevice* device)
{
  std::lock_guard<std::recursive_mutex> lock(devicesMutex());
  auto found = std::find(s_devices.begin(), s_devices.end(), device);
  if (found == s_devices.end())
    return false;
  s_devices.erase(found);
  return true;
}

SoDevice* SoDevice::find(FindFunction* predicate)
{
  if (predicate == nullptr)
    return nullptr;
  std::lock_guard<std::recursive_mutex> lock(devicesMutex());
  for (SoDevice* device : s_devices)
    if (predicate(device))
      return device;
  return nullptr;
}

std::vector<SoDevice*> SoDevice::getDevices()
{
  std::lock_guard<std::recursive_mutex> lock(devicesMutex());
  return s_devices;
}

size_t SoDevice::getDevicesCount()
{
  std::lock_guard<std::recursive_mutex> lock(devicesMutex());
  return s_devices.size();
}

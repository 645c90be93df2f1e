#include <Quillon/SoQuillonBase.h>

#include <Quillon/SoCpuDevice.h>

#include <mutex>

namespace
{
std::mutex g_initMutex;
int g_initCount = 0;
} // namespace

void SoQuillonBase::init()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  if (g_initCount++ == 0)
  {
    // Detect the processor once, before threads start asking for it.
    SoCpuDevice::findFirstAvailableDevice();
  }
}

void SoQuillonBase::finish()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  if (g_initCount > 0)
    --g_initCount;
}

bool SoQuillonBase::isInitialized()
{
  std::lock_guard<std::mutex> lock(g_initMutex);
  return g_initCount > 0;
}

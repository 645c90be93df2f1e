#include <Quillon/SoGLDevice.h>

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoCpuDevice.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLDeviceSettings.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoGLScreenDevice.h>
#include <Quillon/SoGLWindow.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/SoShellCommand.h>

#include <GL/glew.h>

#include <cstdlib>
#include <stdexcept>

namespace
{
std::vector<SoGLDevice*> s_glDevices;
int s_initRefCount = 0;
bool s_notUseGPU = false;

SbThreadMutex& initThreadMutex()
{
  static auto* mutex = new SbThreadMutex(true);
  return *mutex;
}

class MutexGuard
{
public:
  MutexGuard() { initThreadMutex().lock(); }
  ~MutexGuard() { initThreadMutex().unlock(); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;
};

// Standard output of a shell command line; empty when it could not run.
SbString runCommand(const SbString& command)
{
  char* output = SoShellCommand::exec(command.getString());
  SbString text(output);
  std::free(output);
  return text;
}

SbString gpuQuery(int index, const char* query)
{
  SbString command;
  command.sprintf(query, index);
  return runCommand(command);
}

// A decimal count; 0 for anything else.
unsigned long long readUnsigned(const SbString& text)
{
  const std::string value = text.trim().toStdString();
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::strtoull(value.c_str(), nullptr, 10);
}
} // namespace

SoGLDevice::SoGLDevice() = default;

SoGLDevice::~SoGLDevice()
{
  for (SoGLScreenDevice* screen : m_screenDevices)
    delete screen;
}

void SoGLDevice::defaultDeviceInit()
{
  SoDebugError::postWarning("SoGLDevice::defaultDeviceInit", "Device initialization with default values not based on the hardware.");
  auto* device = new SoGLDevice;
  SoDevice::registerDevice(device);
  s_glDevices.push_back(device);
}

void SoGLDevice::initClass()
{
  const bool bugleDebug = SoPreferences::getBool("QLN_BUGLE_DEBUG", FALSE) != 0;
  if (bugleDebug)
    defaultDeviceInit();
  if (++s_initRefCount == 1 && !bugleDebug)
    enumerate();
}

void SoGLDevice::enumerate()
{
  const SbString controllers =
      runCommand("echo `lspci | grep -E \"VGA compatible controller:|3D controller:\"`");
  const VideoCardType family = controllers.contains("NVIDIA") ? VC_NVIDIA : VC_UNKNOWN;
  unsigned long long count = 0;
  if (family == VC_NVIDIA)
    count = readUnsigned(runCommand("echo -n `nvidia-smi -L | wc -l`"));
  else
    SoDebugError::post("SoGLDevice::initClass()", "Only Nvidia GPU are supported when using EGL.");
  if (count == 0)
  {
    SoDebugError::postWarning("SoGLDevice::initClass()", "Failed to get the number of GPUs.");
    defaultDeviceInit();
    return;
  }
  for (int i = 0; i < static_cast<int>(count); ++i)
  {
    auto* device = new SoGLDevice;
    device->m_vcType = family;
    device->m_logicalUnitsCount = 1;
    device->m_name = gpuQuery(i, "echo -n `nvidia-smi -i %d --query-gpu=name --format=csv,noheader`");
    const unsigned long long megabytes =
        readUnsigned(gpuQuery(i, "echo -n `nvidia-smi -i %d --query-gpu=memory.total --format=csv,noheader | cut -d ' ' -f1`"));
    // An unreadable size keeps the default total.
    if (megabytes != 0)
      device->m_totalMemory = megabytes << 20;
    device->m_drvVer = gpuQuery(i, "echo -n `nvidia-smi -i %d --query-gpu=driver_version --format=csv,noheader`");
    if (i == 0)
    {
      SoDevice::lockDevicesList();
      s_devices.insert(s_devices.begin(), device);
      s_glDevices.insert(s_glDevices.begin(), device);
      SoDevice::unlockDevicesList();
      if (megabytes == 0)
        SoDebugError::postWarning("SoGLDevice::initClass", "Could not retrieve memory for device %s.",
                                  device->m_name.getString());
    }
    else
    {
      SoDevice::registerDevice(device);
      s_glDevices.push_back(device);
    }
  }
  if (s_glDevices.size() > 1)
  {
    SbString text("Available GPUs : ");
    for (SoGLDevice* device : s_glDevices)
      text += "\n - " + device->m_name;
    text += "\nGPU used : " + s_glDevices.front()->m_name;
    SoDebugError::postInfo("SoGLDevice::initClass: ", "%s", text.getString());
  }
}

void SoGLDevice::exitClass()
{
  MutexGuard lock;
  if (s_initRefCount == 0)
    return;
  if (--s_initRefCount != 0)
    return;
  if (!s_glDevices.empty())
    SoGLDeviceSettings::exitClass();
  for (SoGLDevice* device : s_glDevices)
  {
    SoDevice::unRegisterDevice(device);
    delete device;
  }
  s_glDevices.clear();
}

unsigned int SoGLDevice::getDevicesCount()
{
  MutexGuard lock;
  if (s_initRefCount == 0)
    initClass();
  return static_cast<unsigned int>(s_glDevices.size());
}

SoGLDevice* SoGLDevice::getDevice(int index)
{
  MutexGuard lock;
  if (s_initRefCount == 0)
    initClass();
  if (index < 0 || static_cast<size_t>(index) >= s_glDevices.size())
    throw std::out_of_range("SoGLDevice::getDevice: index out of range");
  return s_glDevices[static_cast<size_t>(index)];
}

bool SoGLDevice::findFirstDeviceFunc(SoDevice* device)
{
  return device != nullptr && dynamic_cast<SoGLDevice*>(device) != nullptr;
}

SoGLDevice* SoGLDevice::findFirstAvailableDevice()
{
  MutexGuard lock;
  s_notUseGPU = SoPreferences::getBool("QLN_NOTUSEGPU", FALSE) != 0;
  if (s_notUseGPU)
    return nullptr;
  if (s_initRefCount == 0)
    initClass();
  if (SoDevice* found = SoDevice::find(&findFirstDeviceFunc))
    return static_cast<SoGLDevice*>(found);
  SoGLDevice* result = nullptr;
  SoDevice::lockDevicesList();
  for (SoDevice* device : s_devices)
    if ((result = dynamic_cast<SoGLDevice*>(device)) != nullptr)
      break;
  SoDevice::unlockDevicesList();
  return result;
}

unsigned long long SoGLDevice::getAvailableMemory() const
{
  unsigned long long allocated = 0, available = 0;
  getMemoryInfo(allocated, available);
  return available;
}

void SoGLDevice::getMemoryInfo(unsigned long long& allocatedMemory, unsigned long long& availableMemory) const
{
  const char* source = "SoGLDevice::getMemoryInfo";
  allocatedMemory = 0;
  availableMemory = m_totalMemory;
  bool usesWindow = false;
  if (!SoGLWindow::isCurrentContext())
  {
    SoGLWindow* window = SoGLWindow::getInstance();
    if (window == nullptr || !window->makeCurrent())
    {
      SoDebugError::post(source, "unable to create a default context window");
      return;
    }
    usesWindow = true;
  }
  if (m_vcType == VC_MESA)
  {
    availableMemory = SoCpuDevice::findFirstAvailableDevice()->getAvailableMemory();
    allocatedMemory = m_totalMemory - std::min<unsigned long long>(availableMemory, m_totalMemory);
  }
  else if (SoGLExtension::isAvailable("GL_NVX_gpu_memory_info"))
  {
    GLint total = 0, current = 0;
    glGetIntegerv(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &total);
    glGetIntegerv(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, &current);
    availableMemory = static_cast<unsigned long long>(current) * 1024u;
    allocatedMemory = static_cast<unsigned long long>(total - current) * 1024u;
  }
  else if (SoGLExtension::isAvailable("GL_ATI_meminfo"))
  {
    GLint info[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, info);
    availableMemory = static_cast<unsigned long long>(info[0]) * 1024u;
    allocatedMemory = m_totalMemory - std::min<unsigned long long>(availableMemory, m_totalMemory);
  }
  if (availableMemory == 0 || availableMemory > m_totalMemory)
  {
    availableMemory = m_totalMemory;
    allocatedMemory = 0;
  }
  if (usesWindow)
    SoGLWindow::deleteInstance();
  if (allocatedMemory == 0)
    SoDebugError::postWarning(source, "unable to query available memory on GPU (set to 0).");
}

SoGLDeviceSettings* SoGLDevice::getDeviceSettings()
{
  SoGLDeviceSettings::initClass();
  (void)getDeviceName();
  return nullptr;
}

SoGLScreenDevice* SoGLDevice::getMainScreenDevice() const
{
  for (SoGLScreenDevice* screen : m_screenDevices)
    if (screen->getImpl()->isPrimary())
      return screen;
  return nullptr;
}

unsigned int SoGLDevice::getScreenDevicesCount() const
{
  return static_cast<unsigned int>(m_screenDevices.size());
}

SoGLScreenDevice* SoGLDevice::getScreenDevice(int index) const
{
  if (index < 0 || static_cast<size_t>(index) >= m_screenDevices.size())
    return nullptr;
  return m_screenDevices[static_cast<size_t>(index)];
}

#include <Quillon/SoCpuDevice.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

const int SoCpuDevice::s_sse_alignement = 16;

namespace
{
// A "<key>: <value> kB" entry of /proc/meminfo in bytes; 0 when absent.
uint64_t memInfoBytes(const char* key)
{
  std::ifstream in("/proc/meminfo");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
  {
    if (line.compare(0, prefix.size(), prefix) != 0)
      continue;
    std::istringstream fields(line.substr(prefix.size()));
    uint64_t kb = 0;
    fields >> kb;
    return kb * 1024u;
  }
  return 0;
}

uint64_t sysconfBytes(int pagesName)
{
  const long pages = ::sysconf(pagesName);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

int detectSSELevel()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  int level = SoCpuDevice::SSE_NONE;
  if (__builtin_cpu_supports("sse"))
    level = SoCpuDevice::SSE_1;
  if (level == SoCpuDevice::SSE_1 && __builtin_cpu_supports("sse2"))
    level = SoCpuDevice::SSE_2;
  if (level == SoCpuDevice::SSE_2 && __builtin_cpu_supports("sse3"))
    level = SoCpuDevice::SSE_3;
  if (level == SoCpuDevice::SSE_3 && __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1"))
    level = SoCpuDevice::SSE_4_1;
  if (level == SoCpuDevice::SSE_4_1 && __builtin_cpu_supports("sse4.2"))
    level = SoCpuDevice::SSE_4_2;
  // The compiler's run-time check reports AVX only when the system saves the YMM registers.
  if (level == SoCpuDevice::SSE_4_2 && __builtin_cpu_supports("avx"))
    level = SoCpuDevice::AVX;
  if (level == SoCpuDevice::AVX && __builtin_cpu_supports("avx2"))
    level = SoCpuDevice::AVX_2;
  return level;
#else
  return SoCpuDevice::SSE_NONE;
#endif
}

std::string cpuModelName()
{
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
  {
    if (line.compare(0, 10, "model name") != 0)
      continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      return SbString(line.substr(colon + 1)).trim().toStdString();
  }
  return "CPU";
}
} // namespace

SoCpuDevice::SoCpuDevice()
  : m_name(cpuModelName())
  , m_sseLevel(detectSSELevel())
{
}

SoCpuDevice* SoCpuDevice::findFirstAvailableDevice()
{
  // Never destroyed: callers keep the pointer.
  static SoCpuDevice* device = new SoCpuDevice;
  return device;
}

uint64_t SoCpuDevice::getTotalMemory() const
{
  const uint64_t bytes = memInfoBytes("MemTotal");
  return bytes ? bytes : sysconfBytes(_SC_PHYS_PAGES);
}

uint64_t SoCpuDevice::getAvailableMemory() const
{
  // MemAvailable counts reclaimable caches, which MemFree does not.
  const uint64_t bytes = memInfoBytes("MemAvailable");
  return bytes ? bytes : sysconfBytes(_SC_AVPHYS_PAGES);
}

unsigned int SoCpuDevice::getNumCores() const
{
  const unsigned int n = std::thread::hardware_concurrency();
  return n ? n : 1u;
}

#pragma once
// The machine's processor seen as a compute device: memory and vector instruction support.

#include <Quillon/SbString.h>

#include <cstdint>

class SoCpuDevice
{
public:
  // SSE levels reported by getSSELevel(): a level is reached when that instruction set and
  // all below it are available, so "level > 3" means SSE4.1 is usable.
  enum SSELevel
  {
    SSE_NONE = 0,
    SSE_1 = 1,
    SSE_2 = 2,
    SSE_3 = 3,
    SSE_4_1 = 4,
    SSE_4_2 = 5
  };

  // Alignment in bytes that vectorised kernels need for their aligned loads and stores.
  static const int s_sse_alignement;

  // The processor of this machine; the same object on every call (never null here).
  static SoCpuDevice* findFirstAvailableDevice();

  // Physical memory in bytes, and the part available to new allocations now.
  uint64_t getTotalMemory() const;
  uint64_t getAvailableMemory() const;
  // Logical processors usable by this process.
  unsigned int getNumCores() const;
  SbString getDeviceName() const { return m_name; }
  bool hasSSE() const { return m_sseLevel > SSE_NONE; }
  int getSSELevel() const { return m_sseLevel; }

private:
  SoCpuDevice();

  SbString m_name;
  int m_sseLevel;
};

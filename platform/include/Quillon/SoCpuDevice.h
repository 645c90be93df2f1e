#pragma once
// The machine's processor seen as a compute device: memory and vector instruction support.

#include <Quillon/SbString.h>

#include <cstdint>

class SoCpuDevice
{
public:
  // SSE levels reported by getSSELevel(): a level is reached when that instruction set and
  // all below it are available, so "level > 3" means SSE4.1 is usable. The AVX levels also
  // need the operating system to save the wide registers.
  enum SSELevel
  {
    SSE_NONE = 0,
    SSE_1 = 1,
    SSE_2 = 2,
    SSE_3 = 3,
    SSE_4_1 = 4,
    SSE_4_2 = 5,
    AVX = 6,
    AVX_2 = 7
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
  bool hasAVX2() const { return m_sseLevel >= AVX_2; }

private:
  SoCpuDevice();

  SbString m_name;
  int m_sseLevel;
};

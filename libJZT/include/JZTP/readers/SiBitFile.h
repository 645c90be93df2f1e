#pragma once
// Completion bit file: one bit per tile file id, one region per time step. The region of time
// step t begins at byte t x R, R being the bits per step rounded up to a multiple of 256 (used
// as a byte count). Bit i lies in byte i / 8 of the region, at bit i % 8 from the least
// significant bit.

#include <Quillon/SbString.h>

#include <vector>

class SiBitFile
{
public:
  SiBitFile(const SbString& name, const char* mode);
  ~SiBitFile();
  SiBitFile(const SiBitFile&) = delete;
  SiBitFile& operator=(const SiBitFile&) = delete;

  bool isOpen() const { return m_bitFile != nullptr; }
  // Each recomputes the region offset; reaching a region past the end of the file writes it
  // (zero bytes).
  void setNumBitsPerTimeStep(int numBits);
  void setCurrentTimeStep(int timeStep);
  int getTimeStepOffset() const { return m_timeStepOffset; }

  bool readBit(int i);
  void writeBit(int i, bool value);
  // All bits of the current step; true when every one is set (true for zero bits).
  bool get(std::vector<bool>& bits);
  // Rewrites the current region with 255 (true) or 0 bytes.
  void reset(bool value);

private:
  void computeTimeStepOffset(bool value);

  void* m_bitFile = nullptr;
  int m_numBitsPerTimeStep = 0;
  int m_curTimeStep = 0;
  int m_timeStepOffset = 0;
  bool m_callForReset = false;
};

#pragma once
// Seismic attributes of float traces stored one after the other: quadrature trace (Hilbert
// transform by a 61-tap Hamming-windowed filter), envelope and instantaneous phase.
// Results: 0 on success, 1 when a buffer holds fewer than traceLength * traceCount floats.

class SoBufferObject;
class SoConvolution;
class SoCpuBufferObject;

class SoSeismic
{
public:
  SoSeismic() = default;
  virtual ~SoSeismic();
  SoSeismic(const SoSeismic&) = delete;
  SoSeismic& operator=(const SoSeismic&) = delete;

  // quadrature := phase (radians) of the analytic trace input + i * quadrature.
  virtual int computeInstPhase(SoBufferObject* input, SoBufferObject* quadrature, int traceLength, int traceCount);
  // quadrature := envelope |input + i * quadrature|.
  virtual int computeEnvelope(SoBufferObject* input, SoBufferObject* quadrature, int traceLength, int traceCount);
  // output := Hilbert transform of each trace.
  virtual int computeHilbert(SoBufferObject* input, SoBufferObject* output, int traceLength, int traceCount);

  int computeInstPhase(SoCpuBufferObject* input, SoCpuBufferObject* quadrature, int traceLength, int traceCount);
  int computeEnvelope(SoCpuBufferObject* input, SoCpuBufferObject* quadrature, int traceLength, int traceCount);
  int computeHilbert(SoCpuBufferObject* input, SoCpuBufferObject* output, int traceLength, int traceCount);

  // Writes the 2N + 1 taps of the windowed Hilbert filter of half-length N.
  static void genHilbert(float* values, unsigned int halfLength);
  static void initKernel();
  static void initClass();
  static void exitClass() {}

  static constexpr int HILBERT_HALF_LENGTH = 30;
  static constexpr int HILBERT_KERNEL_SIZE = 2 * HILBERT_HALF_LENGTH + 1;
  static float s_hilbertKernel[HILBERT_KERNEL_SIZE];

private:
  SoConvolution* m_convolution = nullptr;
};

// Seismic attributes: Hilbert transform by convolution, envelope and instantaneous phase.

#include <Quillon/algorithms/SoSeismic.h>

#include <Quillon/algorithms/SoConvolution.h>

#include "BufferAccess.h"
#include "ParallelLoop.h"

#include <cmath>

using namespace qln::algorithms;

float SoSeismic::s_hilbertKernel[SoSeismic::HILBERT_KERNEL_SIZE] = {};

namespace {

enum class Attribute
{
  Envelope,
  Phase
};

int computeAttribute(Attribute attribute, SoCpuBufferObject* input, SoCpuBufferObject* quadrature,
                     int traceLength, int traceCount)
{
  if (!input || !quadrature)
    return 1;
  const uint64_t n = traceLength > 0 && traceCount > 0
                       ? static_cast<uint64_t>(traceLength) * static_cast<uint64_t>(traceCount)
                       : 0;
  if (sizeOf(input) < bytesFor(n, 4) || sizeOf(quadrature) < bytesFor(n, 4))
    return 1;
  if (n == 0)
    return 0;
  ScopedMapping in(input, SoBufferObject::READ_WRITE);
  ScopedMapping quad(quadrature, SoBufferObject::READ_WRITE);
  if (!in.valid() || !quad.valid())
    return 1;
  const float* x = in.as<const float>();
  float* y = quad.as<float>();
  if (attribute == Attribute::Envelope)
    parallelFor(n, [&](uint64_t i) { y[i] = std::sqrt(x[i] * x[i] + y[i] * y[i]); });
  else
    parallelFor(n, [&](uint64_t i) { y[i] = (x[i] == 0.0f || y[i] == 0.0f) ? 0.0f : std::atan2(y[i], x[i]); });
  return 0;
}

} // namespace

SoSeismic::~SoSeismic()
{
  delete m_convolution;
}

void SoSeismic::genHilbert(float* values, unsigned int halfLength)
{
  const unsigned int n = halfLength;
  values[n] = 0.0f;
  const float pi = 3.1415927f;
  const double a0 = static_cast<double>(0.54f);
  const double a1 = static_cast<double>(0.46f);
  for (unsigned int i = 1; i <= n; ++i)
  {
    const float a = static_cast<float>(i) * pi;
    const float w = static_cast<float>(a0 + a1 * std::cos(static_cast<double>(a / static_cast<float>(n))));
    const float odd = static_cast<float>(-2 * static_cast<int>(i % 2));
    const float h = odd / a * w;
    values[n + i] = h;
    values[n - i] = -h;
  }
}

void SoSeismic::initKernel()
{
  genHilbert(s_hilbertKernel, HILBERT_HALF_LENGTH);
}

void SoSeismic::initClass()
{
  initKernel();
}

int SoSeismic::computeHilbert(SoCpuBufferObject* input, SoCpuBufferObject* output, int traceLength, int traceCount)
{
  if (!m_convolution)
    m_convolution = new SoConvolution;
  return m_convolution->doSeparateConvolution1D(input, output, s_hilbertKernel, HILBERT_KERNEL_SIZE, traceLength,
                                                traceCount);
}

int SoSeismic::computeEnvelope(SoCpuBufferObject* input, SoCpuBufferObject* quadrature, int traceLength,
                               int traceCount)
{
  return computeAttribute(Attribute::Envelope, input, quadrature, traceLength, traceCount);
}

int SoSeismic::computeInstPhase(SoCpuBufferObject* input, SoCpuBufferObject* quadrature, int traceLength,
                                int traceCount)
{
  return computeAttribute(Attribute::Phase, input, quadrature, traceLength, traceCount);
}

int SoSeismic::computeHilbert(SoBufferObject* input, SoBufferObject* output, int traceLength, int traceCount)
{
  return onCpuViews(input, output, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    return computeHilbert(in, out, traceLength, traceCount);
  });
}

int SoSeismic::computeEnvelope(SoBufferObject* input, SoBufferObject* quadrature, int traceLength, int traceCount)
{
  return onCpuViews(input, quadrature, [&](SoCpuBufferObject* in, SoCpuBufferObject* quad) {
    return computeEnvelope(in, quad, traceLength, traceCount);
  });
}

int SoSeismic::computeInstPhase(SoBufferObject* input, SoBufferObject* quadrature, int traceLength, int traceCount)
{
  return onCpuViews(input, quadrature, [&](SoCpuBufferObject* in, SoCpuBufferObject* quad) {
    return computeInstPhase(in, quad, traceLength, traceCount);
  });
}

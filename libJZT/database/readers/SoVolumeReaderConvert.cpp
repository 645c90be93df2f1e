// Sample conversion of the volume reader: sign offsets, bit shifts between widths and linear
// rescaling of an input range onto the full range of the output type.
#include <JZT/readers/SoVolumeReader.h>

#include <JZTP/IntegerConversion.h>

#include <Quillon/SoLocalCpuBufferObject.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
// Calls f(T()) with the sample type of 'type'; false for a value outside the eight types.
template <class F>
bool withSampleType(SoDataSet::DataType type, F&& f)
{
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: f(uint8_t()); return true;
  case SoDataSet::UNSIGNED_SHORT: f(uint16_t()); return true;
  case SoDataSet::UNSIGNED_INT32: f(uint32_t()); return true;
  case SoDataSet::SIGNED_BYTE: f(int8_t()); return true;
  case SoDataSet::SIGNED_SHORT: f(int16_t()); return true;
  case SoDataSet::SIGNED_INT32: f(int32_t()); return true;
  case SoDataSet::FLOAT: f(float()); return true;
  case SoDataSet::DOUBLE: f(double()); return true;
  }
  return false;
}

template <class F>
bool withIntegerType(SoDataSet::DataType type, F&& f)
{
  return !SoDataSet::isDataFloat(type) && withSampleType(type, [&](auto sample) {
    if constexpr (std::is_integral_v<decltype(sample)>)
      f(sample);
  });
}
} // namespace

void SoVolumeReader::convertDataRange(bool doRange, double min, double max)
{
  m_doRange = doRange;
  m_rangeMin = min;
  m_rangeMax = max;
}

template <typename In, typename Out>
void SoVolumeReader::convertRange(size_t i, const In* in, Out* out, int64_t outMin, int64_t outMax) const
{
  const float v = static_cast<float>(in[i]);
  float t = static_cast<float>(double(outMax) * ((double(v) - m_rangeMin) / (m_rangeMax - m_rangeMin)));
  if (t < 0.f)
    t = 0.f;
  else if (t > static_cast<float>(outMax))
    t = static_cast<float>(outMax);
  t -= static_cast<float>(outMin);
  if constexpr (std::is_floating_point_v<Out>)
    out[i] = static_cast<Out>(t);
  else
  {
    const double lo = double(std::numeric_limits<Out>::min()), hi = double(std::numeric_limits<Out>::max());
    out[i] = static_cast<Out>(std::max(lo, std::min(hi, std::trunc(double(t)))));
  }
}

template <typename Out>
void SoVolumeReader::convertOut(size_t size, const float* in, Out* out, int64_t outMin, int64_t outMax) const
{
  for (size_t i = 0; i < size; ++i)
  {
    if (m_doRange)
      convertRange(i, in, out, outMin, outMax);
    else if constexpr (std::is_floating_point_v<Out>)
      out[i] = static_cast<Out>(in[i]);
    else
      out[i] = static_cast<Out>(static_cast<uint64_t>(jzt::truncateToInt64(in[i]))); // low bits kept
  }
}

template <typename In>
void SoVolumeReader::convertIn(size_t size, const In* in, float* out, int64_t outMin, int64_t outMax) const
{
  for (size_t i = 0; i < size; ++i)
  {
    if (m_doRange)
      convertRange(i, in, out, outMin, outMax);
    else
      out[i] = static_cast<float>(in[i]);
  }
}

void SoVolumeReader::convert(SoDataSet::DataType typeIn, void* bufferIn, SoDataSet::DataType typeOut, void* bufferOut,
                             size_t size, SbBool shiftData)
{
  int64_t outMin = 0, outMax = 0;
  if (m_doRange)
  {
    if (SoDataSet::isDataFloat(typeOut))
      outMax = 1;
    else
    {
      const int bits = 8 * SoDataSet::dataSize(typeOut);
      outMax = int64_t((uint64_t(1) << bits) - 1);
      outMin = SoDataSet::isDataSigned(typeOut) ? int64_t(1) << (bits - 1) : 0;
    }
  }

  if (SoDataSet::isDataFloat(typeIn))
  {
    if (typeIn == SoDataSet::DOUBLE && typeOut == SoDataSet::DOUBLE && !m_doRange)
    {
      std::memcpy(bufferOut, bufferIn, size * sizeof(double));
      return;
    }
    // Doubles are read as doubles and narrowed, then take the float path.
    std::vector<float> narrowed;
    const float* in = static_cast<const float*>(bufferIn);
    if (typeIn == SoDataSet::DOUBLE)
    {
      narrowed.resize(size);
      const auto* doubles = static_cast<const double*>(bufferIn);
      for (size_t i = 0; i < size; ++i)
        narrowed[i] = static_cast<float>(doubles[i]);
      in = narrowed.data();
    }
    const bool known = withSampleType(typeOut, [&](auto sample) {
      using Out = decltype(sample);
      convertOut(size, in, static_cast<Out*>(bufferOut), outMin, outMax);
    });
    assert(known);
    (void)known;
    return;
  }

  if (SoDataSet::isDataFloat(typeOut))
  {
    // Integer input: floats, widened afterwards for a double output.
    std::vector<float> floats;
    float* out = static_cast<float*>(bufferOut);
    if (typeOut == SoDataSet::DOUBLE)
    {
      floats.resize(size);
      out = floats.data();
    }
    const bool known = withIntegerType(typeIn, [&](auto sample) {
      using In = decltype(sample);
      convertIn(size, static_cast<const In*>(bufferIn), out, outMin, outMax);
    });
    assert(known);
    (void)known;
    if (typeOut == SoDataSet::DOUBLE)
    {
      auto* doubles = static_cast<double*>(bufferOut);
      for (size_t i = 0; i < size; ++i)
        doubles[i] = floats[i];
    }
    return;
  }

  withIntegerType(typeIn, [&](auto inSample) {
    using In = decltype(inSample);
    withIntegerType(typeOut, [&](auto outSample) {
      using Out = decltype(outSample);
      const auto* in = static_cast<const In*>(bufferIn);
      auto* out = static_cast<Out*>(bufferOut);
      if (m_doRange)
      {
        for (size_t i = 0; i < size; ++i)
          convertRange(i, in, out, outMin, outMax);
        return;
      }
      const int inBits = 8 * int(sizeof(In)), outBits = 8 * int(sizeof(Out));
      int64_t offset = 0;
      if (std::is_signed_v<In> && !std::is_signed_v<Out>)
        offset = int64_t(1) << (inBits - 1);
      else if (!std::is_signed_v<In> && std::is_signed_v<Out>)
        offset = -(int64_t(1) << (inBits - 1));
      const int leftShift = shiftData ? std::max(0, outBits - inBits) : 0;
      const int rightShift = shiftData ? std::max(0, inBits - outBits) : 0;
      const size_t count = size / sizeof(In);
      for (size_t i = 0; i < count; ++i)
      {
        const int64_t v = int64_t(uint64_t(int64_t(in[i]) + offset) << leftShift) >> rightShift;
        out[i] = static_cast<Out>(uint64_t(v)); // the low outBits bits
      }
    });
  });
}

void SoVolumeReader::convert(SoDataSet::DataType typeIn, SoBufferObject* bufferIn, SoDataSet::DataType typeOut,
                             SoBufferObject* bufferOut, size_t size, SbBool shiftData)
{
  SoLocalCpuBufferObject input, output;
  bufferIn->map(&input, SoBufferObject::READ_ONLY);
  void* in = input.map(SoBufferObject::READ_ONLY);
  bufferOut->map(&output, SoBufferObject::SET);
  void* out = output.map(SoBufferObject::SET);
  if (in && out)
    convert(typeIn, in, typeOut, out, size, shiftData);
  if (out)
    output.unmap();
  bufferOut->unmap(&output);
  if (in)
    input.unmap();
  bufferIn->unmap(&input);
}

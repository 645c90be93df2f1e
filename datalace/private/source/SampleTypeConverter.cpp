#include <datalace/SampleConverter.h>

#include <datalace/Exception.h>
#include <datalace/SinglePrecisionConversion.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

namespace datalace
{

namespace
{

constexpr size_t PARALLEL_THRESHOLD = 10000;

// Adding 1.5 * 2^52 to a double below 2^50 in magnitude rounds it to an integer in the current
// rounding mode (as llrint does) and leaves that integer's low 32 bits, two's complement, in
// the low bits of the sum's representation. Unlike llrint this vectorises.
constexpr double ROUNDING_MAGIC = 6755399441055744.0;
constexpr double ROUNDING_MAGIC_LIMIT = 1125899906842624.0; // 2^50
// Samples decided together: the fast path is taken for a block when all its values qualify.
constexpr size_t ROUNDING_BLOCK = 512;

inline double mapSample(double sample, double factor, double offset)
{
    const double product = sample * factor;
    return product + offset;
}

// The low bits of the nearest integer of `value` (current rounding mode, ties to even by
// default), for any destination width.
template <typename TypeOut>
inline TypeOut storeRounded(double value)
{
    if constexpr (sizeof(TypeOut) == 8)
    {
        // Values in [2^63, 2^64) do not fit the signed 64-bit rounding; shifted down by 2^64
        // (exact at that magnitude) they give the same low 64 bits.
        if (value >= 9223372036854775808.0)
            value -= 18446744073709551616.0;
    }
    return static_cast<TypeOut>(static_cast<uint64_t>(std::llrint(value)));
}

// The same for |value| < 2^50 and destinations of at most 32 bits.
template <typename TypeOut>
inline TypeOut storeRoundedNarrow(double value)
{
    const double shifted = value + ROUNDING_MAGIC;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return static_cast<TypeOut>(bits);
}

// Whether every sample of the block maps below the fast rounding's limit. The mapping is
// monotonic, so the block's extremes decide; NaN samples (or a NaN mapping) never qualify.
// Written as plain min/max scans so that they vectorise.
template <typename TypeIn>
inline bool blockFitsNarrowRounding(const TypeIn* src, std::ptrdiff_t count, double factor, double offset)
{
    TypeIn lowest = src[0];
    TypeIn highest = src[0];
    int unordered = 0;
    // With a NaN present the extremes do not matter, so the reductions' NaN handling neither.
#pragma omp simd reduction(min : lowest) reduction(max : highest) reduction(| : unordered)
    for (std::ptrdiff_t i = 0; i < count; ++i)
    {
        const TypeIn sample = src[i];
        lowest = sample < lowest ? sample : lowest;
        highest = sample > highest ? sample : highest;
        if constexpr (std::is_floating_point<TypeIn>::value)
            unordered |= sample != sample;
    }
    return unordered == 0 &&
           std::fabs(mapSample(static_cast<double>(lowest), factor, offset)) < ROUNDING_MAGIC_LIMIT &&
           std::fabs(mapSample(static_cast<double>(highest), factor, offset)) < ROUNDING_MAGIC_LIMIT;
}

} // namespace

// Per-sample arithmetic: value = src * factor + offset, product and sum rounded separately
// (the source is built without contraction). Only the kind of destination changes the kernel.
template <typename TypeIn, typename TypeOut, bool IntInput = std::is_integral<TypeIn>::value,
          bool IntOuput = std::is_integral<TypeOut>::value>
struct Converter
{
    static void convert(const TypeIn* src, TypeOut* dst, size_t count, double factor, double offset)
    {
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
#pragma omp parallel for simd schedule(static) if (count > PARALLEL_THRESHOLD)
        for (std::ptrdiff_t i = 0; i < n; ++i)
            dst[i] = static_cast<TypeOut>(mapSample(static_cast<double>(src[i]), factor, offset));
    }
};

template <typename TypeIn, typename TypeOut, bool IntInput>
struct Converter<TypeIn, TypeOut, IntInput, true>
{
    static void convert(const TypeIn* src, TypeOut* dst, size_t count, double factor, double offset)
    {
        if constexpr (sizeof(TypeOut) == 8)
        {
            const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
#pragma omp parallel for schedule(static) if (count > PARALLEL_THRESHOLD)
            for (std::ptrdiff_t i = 0; i < n; ++i)
                dst[i] = storeRounded<TypeOut>(mapSample(static_cast<double>(src[i]), factor, offset));
        }
        else
        {
            // The scan only reads, and every sample is read before its own slot is written,
            // so converting in place (equal widths) holds. Results do not depend on the split.
            const std::ptrdiff_t blocks = static_cast<std::ptrdiff_t>((count + ROUNDING_BLOCK - 1) / ROUNDING_BLOCK);
#pragma omp parallel for schedule(static) if (count > PARALLEL_THRESHOLD)
            for (std::ptrdiff_t block = 0; block < blocks; ++block)
            {
                const std::ptrdiff_t first = block * static_cast<std::ptrdiff_t>(ROUNDING_BLOCK);
                const std::ptrdiff_t last =
                    std::min(first + static_cast<std::ptrdiff_t>(ROUNDING_BLOCK), static_cast<std::ptrdiff_t>(count));
                if (blockFitsNarrowRounding(src + first, last - first, factor, offset))
                {
#pragma omp simd
                    for (std::ptrdiff_t i = first; i < last; ++i)
                        dst[i] = storeRoundedNarrow<TypeOut>(mapSample(static_cast<double>(src[i]), factor, offset));
                }
                else
                {
                    for (std::ptrdiff_t i = first; i < last; ++i)
                        dst[i] = storeRounded<TypeOut>(mapSample(static_cast<double>(src[i]), factor, offset));
                }
            }
        }
    }
};

namespace
{

// The line's coefficients, as every conversion computes them.
void lineOf(const Vector2d& rangeIn, const Vector2d& rangeOut, double& factor, double& offset)
{
    factor = (rangeOut[1] - rangeOut[0]) / (rangeIn[1] - rangeIn[0]);
    offset = rangeOut[0] - factor * rangeIn[0];
}

// The single-precision kernel of the processor: AVX2 when present, else the baseline (SSE2).
template <typename TypeIn, typename TypeOut>
void convertSingle(const TypeIn* src, TypeOut* dst, size_t count, float factor, float offset)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
    constexpr std::ptrdiff_t CHUNK = 1 << 16;
    const std::ptrdiff_t chunks = (n + CHUNK - 1) / CHUNK;
#pragma omp parallel for schedule(static) if (count > PARALLEL_THRESHOLD)
    for (std::ptrdiff_t c = 0; c < chunks; ++c)
    {
        const std::ptrdiff_t first = c * CHUNK;
        const std::ptrdiff_t length = std::min(CHUNK, n - first);
        if (avx2)
            single::convertAVX2(src + first, dst + first, length, factor, offset);
        else
            convertSingleKernel(src + first, dst + first, length, factor, offset);
    }
}

// Whether the single-precision kernel gives the double-precision results on every value of
// TypeIn (at most 65,536 of them), with the coefficients it would use.
template <typename TypeIn, typename TypeOut>
bool singleMatchesDouble(double factor, double offset, float factorSingle, float offsetSingle)
{
    std::vector<TypeIn> every;
    for (int64_t v = std::numeric_limits<TypeIn>::min(); v <= std::numeric_limits<TypeIn>::max(); ++v)
        every.push_back(static_cast<TypeIn>(v));
    std::vector<TypeOut> exact(every.size());
    std::vector<TypeOut> single(every.size());
    // In blocks below the parallel threshold: making a converter starts no thread team.
    for (size_t first = 0; first < every.size(); first += PARALLEL_THRESHOLD)
    {
        const size_t count = std::min(PARALLEL_THRESHOLD, every.size() - first);
        Converter<TypeIn, TypeOut>::convert(every.data() + first, exact.data() + first, count, factor, offset);
        convertSingle(every.data() + first, single.data() + first, count, factorSingle, offsetSingle);
    }
    return std::memcmp(exact.data(), single.data(), every.size() * sizeof(TypeOut)) == 0;
}

// The proof's outcome for a line, made once per type pair, line and rounding mode: converters
// are often made per image, and the proof costs about as much as converting a small one.
template <typename TypeIn, typename TypeOut>
bool provenSingleMatchesDouble(double factor, double offset, float factorSingle, float offsetSingle)
{
    using Key = std::tuple<uint64_t, uint64_t, int>; // the line's bits, so that -0 and +0 differ
    static std::mutex mutex;
    static std::map<Key, bool> proofs;
    constexpr size_t MAX_PROOFS = 1024;
    const Key key{__builtin_bit_cast(uint64_t, factor), __builtin_bit_cast(uint64_t, offset), std::fegetround()};
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = proofs.find(key);
        if (found != proofs.end())
            return found->second;
    }
    const bool proven = singleMatchesDouble<TypeIn, TypeOut>(factor, offset, factorSingle, offsetSingle);
    std::lock_guard<std::mutex> lock(mutex);
    if (proofs.size() < MAX_PROOFS)
        proofs.emplace(key, proven);
    return proven;
}

} // namespace

SampleConverter::~SampleConverter() = default;

template <typename TypeIn, typename TypeOut>
SampleTypeConverter<TypeIn, TypeOut>::SampleTypeConverter(Vector2d dataRangeIn, Vector2d dataRangeOut)
    : m_dataRangeIn(dataRangeIn)
    , m_dataRangeOut(dataRangeOut)
{
    if (m_dataRangeIn[0] == m_dataRangeIn[1])
        throw InvalidArgument("Input Image has a dynamic range of 0. Cannot map input data range");
    if constexpr (single::eligible<TypeIn, TypeOut>)
    {
        double factor = 0.0;
        double offset = 0.0;
        lineOf(m_dataRangeIn, m_dataRangeOut, factor, offset);
        if (m_dataRangeOut[0] != m_dataRangeOut[1] && std::isfinite(factor) && std::isfinite(offset))
        {
            m_factorSingle = static_cast<float>(factor);
            m_offsetSingle = static_cast<float>(offset);
            m_singlePrecision =
                provenSingleMatchesDouble<TypeIn, TypeOut>(factor, offset, m_factorSingle, m_offsetSingle);
        }
    }
}

template <typename TypeIn, typename TypeOut>
SampleTypeConverter<TypeIn, TypeOut>::~SampleTypeConverter() = default;

template <typename TypeIn, typename TypeOut>
void SampleTypeConverter<TypeIn, TypeOut>::convert(const uint8_t* buffIn, uint8_t* buffOut, size_t nbElt)
{
    const double deltaRangeIn = m_dataRangeIn[1] - m_dataRangeIn[0];
    const double deltaRangeOut = m_dataRangeOut[1] - m_dataRangeOut[0];
    if (deltaRangeIn == 0.0 || deltaRangeOut == 0.0)
        throw Error("one or both of the ranges contain only one value, impossible to convert");

    if constexpr (single::eligible<TypeIn, TypeOut>)
    {
        if (m_singlePrecision)
        {
            convertSingle(reinterpret_cast<const TypeIn*>(buffIn), reinterpret_cast<TypeOut*>(buffOut), nbElt,
                          m_factorSingle, m_offsetSingle);
            return;
        }
    }
    double factor = 0.0;
    double offset = 0.0;
    lineOf(m_dataRangeIn, m_dataRangeOut, factor, offset);
    Converter<TypeIn, TypeOut>::convert(reinterpret_cast<const TypeIn*>(buffIn),
                                        reinterpret_cast<TypeOut*>(buffOut), nbElt, factor, offset);
}

// Every converter the factory makes, also for the library's own tests.
#define DATALACE_SAMPLE_CONVERTERS(TypeIn)                                                                             \
    template class SampleTypeConverter<TypeIn, uint8_t>;                                                               \
    template class SampleTypeConverter<TypeIn, uint16_t>;                                                              \
    template class SampleTypeConverter<TypeIn, uint32_t>;                                                              \
    template class SampleTypeConverter<TypeIn, uint64_t>;                                                              \
    template class SampleTypeConverter<TypeIn, float>;                                                                 \
    template class SampleTypeConverter<TypeIn, double>;
DATALACE_SAMPLE_CONVERTERS(uint8_t)
DATALACE_SAMPLE_CONVERTERS(uint16_t)
DATALACE_SAMPLE_CONVERTERS(uint32_t)
DATALACE_SAMPLE_CONVERTERS(uint64_t)
DATALACE_SAMPLE_CONVERTERS(int8_t)
DATALACE_SAMPLE_CONVERTERS(int16_t)
DATALACE_SAMPLE_CONVERTERS(int32_t)
DATALACE_SAMPLE_CONVERTERS(int64_t)
DATALACE_SAMPLE_CONVERTERS(float)
DATALACE_SAMPLE_CONVERTERS(double)
#undef DATALACE_SAMPLE_CONVERTERS

namespace
{

template <typename TypeIn>
SampleConverter* createSampleTypeConverterFactory(Vector2d dataRangeIn, DataType pDataTypeOut,
                                                  Vector2d dataRangeOut)
{
    // Signed destinations keep the low bits of the same rounded value, so the unsigned
    // converter of their width serves them.
    if (pDataTypeOut == DataTypeId::UINT8 || pDataTypeOut == DataTypeId::INT8)
        return new SampleTypeConverter<TypeIn, uint8_t>(dataRangeIn, dataRangeOut);
    if (pDataTypeOut == DataTypeId::UINT16 || pDataTypeOut == DataTypeId::INT16)
        return new SampleTypeConverter<TypeIn, uint16_t>(dataRangeIn, dataRangeOut);
    if (pDataTypeOut == DataTypeId::UINT32 || pDataTypeOut == DataTypeId::INT32)
        return new SampleTypeConverter<TypeIn, uint32_t>(dataRangeIn, dataRangeOut);
    if (pDataTypeOut == DataTypeId::UINT64 || pDataTypeOut == DataTypeId::INT64)
        return new SampleTypeConverter<TypeIn, uint64_t>(dataRangeIn, dataRangeOut);
    if (pDataTypeOut == DataTypeId::FLOAT)
        return new SampleTypeConverter<TypeIn, float>(dataRangeIn, dataRangeOut);
    if (pDataTypeOut == DataTypeId::DOUBLE)
        return new SampleTypeConverter<TypeIn, double>(dataRangeIn, dataRangeOut);
    return nullptr;
}

template <typename TypeIn>
std::shared_ptr<SampleConverter> wrap(Vector2d dataRangeIn, DataType pDataTypeOut, Vector2d dataRangeOut)
{
    // The shared pointer deletes the converter should its own allocation fail.
    return std::shared_ptr<SampleConverter>(
        createSampleTypeConverterFactory<TypeIn>(dataRangeIn, pDataTypeOut, dataRangeOut));
}

} // namespace

std::shared_ptr<SampleConverter> createSampleTypeConverterFactory(DataType pDataTypeIn,
                                                                  Vector2d dataRangeIn,
                                                                  DataType pDataTypeOut,
                                                                  Vector2d dataRangeOut)
{
    if (pDataTypeIn == DataTypeId::UINT8)
        return wrap<uint8_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::UINT16)
        return wrap<uint16_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::UINT32)
        return wrap<uint32_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::UINT64)
        return wrap<uint64_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::INT8)
        return wrap<int8_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::INT16)
        return wrap<int16_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::INT32)
        return wrap<int32_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::INT64)
        return wrap<int64_t>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::FLOAT)
        return wrap<float>(dataRangeIn, pDataTypeOut, dataRangeOut);
    if (pDataTypeIn == DataTypeId::DOUBLE)
        return wrap<double>(dataRangeIn, pDataTypeOut, dataRangeOut);
    return nullptr;
}

} // namespace datalace

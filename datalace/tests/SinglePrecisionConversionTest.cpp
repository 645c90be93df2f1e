// The single-precision path of the sample converters against the double-precision rule it
// replaces: on every 8- and 16-bit source value, for the pairs it serves, whichever path the
// converter proved; and its AVX2 and baseline kernels against each other.

#include <datalace/SampleConverter.h>
#include <datalace/SinglePrecisionConversion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace datalace;

namespace
{

template <typename T>
std::vector<T> everyValue()
{
    std::vector<T> values;
    for (int64_t v = std::numeric_limits<T>::min(); v <= std::numeric_limits<T>::max(); ++v)
        values.push_back(static_cast<T>(v));
    return values;
}

// The documented rule in double precision: product and sum rounded separately, then the
// nearest integer (ties to even) with its low bits kept, or the float nearest the sum.
template <typename TypeOut>
TypeOut doubleRule(double sample, double factor, double offset)
{
    const double product = sample * factor;
    const double value = product + offset;
    if constexpr (std::is_integral<TypeOut>::value)
        return static_cast<TypeOut>(static_cast<uint64_t>(std::llrint(value)));
    else
        return static_cast<TypeOut>(value);
}

struct Ranges
{
    Vector2d in;
    Vector2d out;
};

template <typename TypeIn, typename TypeOut>
void expectDoubleRuleOnEveryValue(const Ranges& r, bool& usedSingle)
{
    const std::vector<TypeIn> source = everyValue<TypeIn>();
    SampleTypeConverter<TypeIn, TypeOut> converter(r.in, r.out);
    usedSingle = converter.usesSinglePrecision();
    std::vector<TypeOut> converted(source.size());
    converter.convert(reinterpret_cast<const uint8_t*>(source.data()), reinterpret_cast<uint8_t*>(converted.data()),
                      source.size());
    const double factor = (r.out[1] - r.out[0]) / (r.in[1] - r.in[0]);
    const double offset = r.out[0] - factor * r.in[0];
    for (size_t i = 0; i < source.size(); ++i)
    {
        const TypeOut expected = doubleRule<TypeOut>(static_cast<double>(source[i]), factor, offset);
        ASSERT_EQ(std::memcmp(&converted[i], &expected, sizeof(TypeOut)), 0)
            << "sample " << double(source[i]) << " of " << r.in[0] << ".." << r.in[1] << " -> " << r.out[0] << ".."
            << r.out[1] << (usedSingle ? " (single precision)" : " (double precision)");
    }
}

template <typename TypeIn>
void expectDoubleRuleForEveryDestination(const std::vector<Ranges>& ranges)
{
    for (const Ranges& r : ranges)
    {
        bool single = false;
        expectDoubleRuleOnEveryValue<TypeIn, uint8_t>(r, single);
        expectDoubleRuleOnEveryValue<TypeIn, uint16_t>(r, single);
        expectDoubleRuleOnEveryValue<TypeIn, float>(r, single);
    }
}

} // namespace

TEST(SinglePrecisionConversion, EveryValueGivesTheDoublePrecisionResult)
{
    const std::vector<Ranges> ranges = {
        {{0, 65535}, {0, 255}},    {{0, 255}, {0, 1}},        {{-32768, 32767}, {0, 255}}, {{0, 255}, {0, 65535}},
        {{0, 1000}, {0, 255}},     {{100, 3}, {-7, 300.25}},  {{0, 3}, {0, 1e9}},          {{0, 65535}, {255, 0}},
        {{-128, 127}, {0, 1}},     {{0, 1}, {0, 0.1}},        {{0, 7}, {0, 1e-30}},
    };
    expectDoubleRuleForEveryDestination<uint8_t>(ranges);
    expectDoubleRuleForEveryDestination<int8_t>(ranges);
    expectDoubleRuleForEveryDestination<uint16_t>(ranges);
    expectDoubleRuleForEveryDestination<int16_t>(ranges);
}

TEST(SinglePrecisionConversion, CommonMappingsRunInSinglePrecision)
{
    bool single = false;
    expectDoubleRuleOnEveryValue<uint16_t, uint8_t>({{0, 65535}, {0, 255}}, single);
    EXPECT_TRUE(single) << "uint16 to uint8 over the full ranges";
    expectDoubleRuleOnEveryValue<uint8_t, uint16_t>({{0, 255}, {0, 65535}}, single);
    EXPECT_TRUE(single) << "uint8 to uint16 over the full ranges";
    // 1/255 rounded to float changes some products: the proof fails and the double rule stays.
    expectDoubleRuleOnEveryValue<uint8_t, float>({{0, 255}, {0, 1}}, single);
    EXPECT_FALSE(single) << "uint8 to [0, 1]";
    // Wider sources keep the double-precision rule: no exhaustive proof is possible.
    EXPECT_FALSE((SampleTypeConverter<uint32_t, uint8_t>({0, 65535}, {0, 255}).usesSinglePrecision()));
    EXPECT_FALSE((SampleTypeConverter<uint16_t, uint32_t>({0, 65535}, {0, 255}).usesSinglePrecision()));
}

TEST(SinglePrecisionConversion, AVX2KernelEqualsTheBaselineKernel)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    std::mt19937 random(37);
    std::uniform_real_distribution<float> coefficient(-1000.f, 1000.f);
    const std::vector<uint16_t> source = everyValue<uint16_t>();
    for (int round = 0; round < 20; ++round)
    {
        const float factor = round == 0 ? std::numeric_limits<float>::infinity() : coefficient(random) / 100.f;
        const float offset = round == 1 ? std::numeric_limits<float>::quiet_NaN() : coefficient(random);
        std::vector<uint16_t> baseline(source.size()), wide(source.size());
        std::vector<float> baselineFloats(source.size()), wideFloats(source.size());
        const auto n = static_cast<std::ptrdiff_t>(source.size());
        convertSingleKernel(source.data(), baseline.data(), n, factor, offset);
        single::convertAVX2(source.data(), wide.data(), n, factor, offset);
        convertSingleKernel(source.data(), baselineFloats.data(), n, factor, offset);
        single::convertAVX2(source.data(), wideFloats.data(), n, factor, offset);
        ASSERT_EQ(baseline, wide) << factor << " " << offset;
        ASSERT_EQ(std::memcmp(baselineFloats.data(), wideFloats.data(), n * sizeof(float)), 0) << factor << " " << offset;
    }
}

namespace
{

// The AVX2 kernel's integer loop against the baseline on every value of TypeIn, from an
// unaligned start and with a length that leaves a tail.
template <typename TypeIn, typename TypeOut>
void expectAVX2IntegersEqualBaseline(float factor, float offset)
{
    const std::vector<TypeIn> source = everyValue<TypeIn>();
    for (const std::ptrdiff_t first : {std::ptrdiff_t(0), std::ptrdiff_t(3)})
    {
        const auto n = static_cast<std::ptrdiff_t>(source.size()) - first - (first == 0 ? 0 : 7);
        std::vector<TypeOut> baseline(static_cast<size_t>(n)), wide(static_cast<size_t>(n));
        convertSingleKernel(source.data() + first, baseline.data(), n, factor, offset);
        single::convertAVX2(source.data() + first, wide.data(), n, factor, offset);
        ASSERT_EQ(baseline, wide) << sizeof(TypeIn) << "-byte source to " << sizeof(TypeOut) << "-byte indices, "
                                  << factor << " " << offset << ", from " << first;
    }
}

template <typename TypeIn>
void expectAVX2IntegersEqualBaselineForEveryDestination(float factor, float offset)
{
    expectAVX2IntegersEqualBaseline<TypeIn, uint8_t>(factor, offset);
    expectAVX2IntegersEqualBaseline<TypeIn, uint16_t>(factor, offset);
}

} // namespace

TEST(SinglePrecisionConversion, AVX2IntegerLoopEqualsTheBaselineKernelForEverySource)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(3737);
    std::uniform_real_distribution<float> coefficient(-1000.f, 1000.f);
    // Exact mappings, zero offsets of both signs (left out by the AVX2 loop), wrapping results,
    // huge and non-finite lanes, then random lines.
    std::vector<std::pair<float, float>> lines = {{255.f / 65535.f, 0.f}, {-3.5f, -0.f}, {257.f, 0.f}, {-3.5f, 1e6f},
                                                  {1e30f, 0.f}, {inf, 0.f}, {0.f, nan}, {-inf, 1.f}, {-inf, -0.f}};
    for (int i = 0; i < 12; ++i)
        lines.emplace_back(coefficient(random) / 100.f, coefficient(random));
    for (const auto& [factor, offset] : lines)
    {
        expectAVX2IntegersEqualBaselineForEveryDestination<uint8_t>(factor, offset);
        expectAVX2IntegersEqualBaselineForEveryDestination<int8_t>(factor, offset);
        expectAVX2IntegersEqualBaselineForEveryDestination<uint16_t>(factor, offset);
        expectAVX2IntegersEqualBaselineForEveryDestination<int16_t>(factor, offset);
    }
}

// Proofs are remembered per type pair and line: a converter made again takes the same path
// and still gives the double-precision results.
TEST(SinglePrecisionConversion, RememberedProofsGiveTheSamePath)
{
    const std::vector<Ranges> ranges = {{{0, 65535}, {0, 255}}, {{0, 1000}, {0, 255}}, {{100, 3}, {-7, 300.25}}};
    for (const Ranges& r : ranges)
    {
        bool first = false;
        bool again = false;
        expectDoubleRuleOnEveryValue<uint16_t, uint8_t>(r, first);
        expectDoubleRuleOnEveryValue<uint16_t, uint8_t>(r, again);
        EXPECT_EQ(first, again) << r.in[0] << ".." << r.in[1];
        expectDoubleRuleOnEveryValue<int16_t, float>(r, first);
        expectDoubleRuleOnEveryValue<int16_t, float>(r, again);
        EXPECT_EQ(first, again) << r.in[0] << ".." << r.in[1];
    }
}

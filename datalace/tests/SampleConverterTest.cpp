#include <datalace/ComponentType.h>
#include <datalace/DataType.h>
#include <datalace/Exception.h>
#include <datalace/SampleConverter.h>

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace datalace;

namespace
{

const std::vector<DataType> SCALAR_TYPES = {
    DataTypeId::UINT8, DataTypeId::UINT16, DataTypeId::UINT32, DataTypeId::UINT64, DataTypeId::INT8,
    DataTypeId::INT16, DataTypeId::INT32,  DataTypeId::INT64,  DataTypeId::FLOAT,  DataTypeId::DOUBLE,
};

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

template <typename T>
T sampleAt(const std::vector<uint8_t>& bytes, size_t index)
{
    T value;
    std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
    return value;
}

// Values of T to push through a mapping: the small ones every type holds, negatives and
// fractions where T has them. For a mapping between standard ranges, only the values inside
// the input range, and the extremes of integer types (their standard range is the whole type).
template <typename T>
std::vector<T> sampleValues(const Vector2d& standardRange, bool standardRanges)
{
    const double candidates[] = {0, 1, 2, 3, 5, 100, 127, 200, 255, -1, -5, -100, -128, 0.5, 2.5, -2.5, 1.25};
    std::vector<T> values;
    for (double candidate : candidates)
    {
        const bool representable = std::is_floating_point<T>::value ||
                                   (candidate == std::floor(candidate) &&
                                    candidate >= double(std::numeric_limits<T>::lowest()) &&
                                    candidate <= double(std::numeric_limits<T>::max()));
        const bool inside = candidate >= standardRange[0] && candidate <= standardRange[1];
        if (representable && (!standardRanges || inside))
            values.push_back(static_cast<T>(candidate));
    }
    if (standardRanges && std::is_integral<T>::value)
    {
        values.push_back(std::numeric_limits<T>::lowest());
        values.push_back(std::numeric_limits<T>::max());
    }
    return values;
}

struct RangeCase
{
    const char* name;
    Vector2d in;
    Vector2d out;
    bool standardRanges; // in and out replaced by the standard ranges of the two types
};

const RangeCase RANGE_CASES[] = {
    {"(0,127)->(0,254), wraps", {0, 127}, {0, 254}, false},
    {"(0,2)->(0,1), ties to even", {0, 2}, {0, 1}, false},
    {"(0,255)->(255,0), reversed", {0, 255}, {255, 0}, false},
    {"(-100,100)->(-1000,1000)", {-100, 100}, {-1000, 1000}, false},
    {"standard->standard", {0, 0}, {0, 0}, true},
};

// The destination sample a plain double-precision computation predicts, as the bit pattern
// of the destination width (integers) or the rounded value (floating point).
template <typename Out>
void expectMapped(double mapped, Out actual, const std::string& context)
{
    if constexpr (std::is_floating_point<Out>::value)
    {
        EXPECT_EQ(static_cast<Out>(mapped), actual) << context;
    }
    else
    {
        // Modulo 2^64 first (exact), then the two's-complement pattern of the remainder.
        const double rounded = std::fmod(std::nearbyint(mapped), 18446744073709551616.0);
        ASSERT_TRUE(std::isfinite(rounded)) << context;
        const uint64_t bits = rounded >= 0 ? static_cast<uint64_t>(rounded)
                                           : uint64_t(0) - static_cast<uint64_t>(-rounded);
        const uint64_t mask = sizeof(Out) == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * sizeof(Out))) - 1;
        EXPECT_EQ(bits & mask, static_cast<uint64_t>(actual)) << context << " mapped=" << mapped;
    }
}

template <typename In, typename Out>
void checkMapping(DataType inType, DataType outType, const RangeCase& rangeCase)
{
    const Vector2d in = rangeCase.standardRanges ? DataType::standardRange(inType) : rangeCase.in;
    const Vector2d out = rangeCase.standardRanges ? DataType::standardRange(outType) : rangeCase.out;
    const std::vector<In> values = sampleValues<In>(in, rangeCase.standardRanges);
    std::shared_ptr<SampleConverter> converter = createSampleTypeConverterFactory(inType, in, outType, out);
    ASSERT_TRUE(converter);

    const std::vector<uint8_t> input = bytesOf(values);
    std::vector<uint8_t> output(values.size() * sizeof(Out));
    converter->convert(input.data(), output.data(), values.size());

    const double factor = (out[1] - out[0]) / (in[1] - in[0]);
    const double offset = out[0] - factor * in[0];
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double product = static_cast<double>(values[i]) * factor;
        const double mapped = product + offset;
        expectMapped(mapped, sampleAt<Out>(output, i),
                     inType.toString() + " -> " + outType.toString() + " " + rangeCase.name + " value " +
                         std::to_string(static_cast<double>(values[i])));
    }
}

template <typename T>
using StorageOf = typename std::conditional_t<std::is_integral<T>::value, std::make_unsigned<T>,
                                              std::common_type<T>>::type;

TEST(SampleTypeConverter, EveryPairFollowsTheDoubleReference)
{
    for (const RangeCase& rangeCase : RANGE_CASES)
        for (DataType inType : SCALAR_TYPES)
            for (DataType outType : SCALAR_TYPES)
                visitComponentType(inType, [&](auto inTag) {
                    visitComponentType(outType, [&](auto outTag) {
                        using In = typename decltype(inTag)::type;
                        using Out = StorageOf<typename decltype(outTag)::type>;
                        checkMapping<In, Out>(inType, outType, rangeCase);
                    });
                });
}

struct WorkedValue
{
    DataTypeId inType;
    Vector2d in;
    DataTypeId outType;
    Vector2d out;
    double input;
    double expected; // read in the destination type
};

template <typename T>
double convertOne(DataType inType, Vector2d in, DataType outType, Vector2d out, double input)
{
    double result = 0;
    visitComponentType(inType, [&](auto inTag) {
        using In = typename decltype(inTag)::type;
        const In source = static_cast<In>(input);
        T destination{};
        createSampleTypeConverterFactory(inType, in, outType, out)
            ->convert(reinterpret_cast<const uint8_t*>(&source), reinterpret_cast<uint8_t*>(&destination), 1);
        result = static_cast<double>(destination);
    });
    return result;
}

TEST(SampleTypeConverter, WorkedValues)
{
    const double two32 = 4294967296.0;
    const WorkedValue cases[] = {
        {DataTypeId::UINT8, {0, 127}, DataTypeId::UINT8, {0, 254}, 200, 144},
        {DataTypeId::UINT8, {0, 2}, DataTypeId::UINT8, {0, 1}, 1, 0},
        {DataTypeId::UINT8, {0, 2}, DataTypeId::UINT8, {0, 1}, 3, 2},
        {DataTypeId::UINT8, {0, 2}, DataTypeId::UINT8, {0, 1}, 5, 2},
        {DataTypeId::UINT8, {0, 255}, DataTypeId::UINT8, {255, 0}, 0, 255},
        {DataTypeId::UINT8, {0, 255}, DataTypeId::UINT8, {255, 0}, 100, 155},
        {DataTypeId::UINT8, {0, 255}, DataTypeId::UINT8, {255, 0}, 255, 0},
        {DataTypeId::INT16, {-100, 100}, DataTypeId::INT16, {-1000, 1000}, -5, -50},
        {DataTypeId::INT64, {0, two32}, DataTypeId::UINT8, {0, 1}, two32, 1},
        {DataTypeId::INT64, {-1, 1}, DataTypeId::UINT8, {0, 2}, -1, 0},
        {DataTypeId::UINT16, {0, 65535}, DataTypeId::UINT8, {0, 255}, 385, 1},
        {DataTypeId::UINT16, {0, 65535}, DataTypeId::UINT8, {0, 255}, 386, 2},
        {DataTypeId::UINT16, {0, 65535}, DataTypeId::UINT8, {0, 255}, 65535, 255},
        {DataTypeId::INT8, {-128, 127}, DataTypeId::UINT8, {0, 255}, -128, 0},
        {DataTypeId::INT8, {-128, 127}, DataTypeId::UINT8, {0, 255}, 127, 255},
        {DataTypeId::UINT16, {0, 65535}, DataTypeId::FLOAT, {0, 1}, 65535, 1.0},
    };
    for (const WorkedValue& c : cases)
    {
        double actual = 0;
        switch (DataType(c.outType).id())
        {
        case uint64_t(DataTypeId::UINT8): actual = convertOne<uint8_t>(c.inType, c.in, c.outType, c.out, c.input); break;
        case uint64_t(DataTypeId::INT16): actual = convertOne<int16_t>(c.inType, c.in, c.outType, c.out, c.input); break;
        case uint64_t(DataTypeId::FLOAT): actual = convertOne<float>(c.inType, c.in, c.outType, c.out, c.input); break;
        default: FAIL();
        }
        EXPECT_EQ(c.expected, actual) << DataType(c.inType).toString() << " " << c.input;
    }
}

TEST(SampleTypeConverter, LargeUnsigned64ResultsKeepTheirBits)
{
    // 2^63 and above do not fit the signed rounding; a 64-bit unsigned destination still gets them.
    const uint64_t input[] = {0, 255, 128};
    uint64_t output[3];
    createSampleTypeConverterFactory(DataTypeId::UINT64, {0, 256}, DataTypeId::UINT64, {0, 18446744073709551616.0})
        ->convert(reinterpret_cast<const uint8_t*>(input), reinterpret_cast<uint8_t*>(output), 3);
    EXPECT_EQ(0u, output[0]);
    EXPECT_EQ(uint64_t(255) << 56, output[1]);
    EXPECT_EQ(uint64_t(1) << 63, output[2]);
}

TEST(SampleTypeConverter, HugeAndNaNSamplesAmongOrdinaryOnes)
{
    // Ordinary samples round quickly in blocks; a block holding a huge or NaN sample takes the
    // exact path, and its ordinary samples must come out the same.
    std::vector<double> samples(3000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<double>(i) * 1.25 - 700.5;
    samples[5] = 4503599627370499.0;   // 2^52 + 3
    samples[900] = -4503599627370497.0; // -(2^52 + 1)
    samples[2100] = std::nan("");
    samples[2101] = std::numeric_limits<double>::infinity();
    std::shared_ptr<SampleConverter> converter =
        createSampleTypeConverterFactory(DataTypeId::DOUBLE, {0, 1}, DataTypeId::UINT32, {0, 1});
    const std::vector<uint8_t> input = bytesOf(samples);
    std::vector<uint8_t> output(samples.size() * 4);
    converter->convert(input.data(), output.data(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::isfinite(samples[i]))
            expectMapped(samples[i], sampleAt<uint32_t>(output, i), "sample " + std::to_string(i));
    EXPECT_EQ(3u, sampleAt<uint32_t>(output, 5));
}

TEST(SampleTypeConverter, ZeroWidthRanges)
{
    try
    {
        createSampleTypeConverterFactory(DataTypeId::UINT8, {7, 7}, DataTypeId::FLOAT, {0, 1});
        FAIL() << "no exception";
    }
    catch (const InvalidArgument& e)
    {
        EXPECT_STREQ("Input Image has a dynamic range of 0. Cannot map input data range", e.what());
    }

    // An output range of equal bounds is found by convert, before anything is written, even
    // for zero samples; the converter stays usable.
    std::shared_ptr<SampleConverter> converter =
        createSampleTypeConverterFactory(DataTypeId::UINT8, {0, 255}, DataTypeId::UINT8, {3, 3});
    ASSERT_TRUE(converter);
    const uint8_t input[2] = {1, 2};
    uint8_t output[2] = {42, 42};
    for (size_t count : {size_t(0), size_t(2)})
    {
        try
        {
            converter->convert(input, output, count);
            FAIL() << "no exception";
        }
        catch (const InvalidArgument&)
        {
            FAIL() << "wrong exception class";
        }
        catch (const Error& e)
        {
            EXPECT_STREQ("one or both of the ranges contain only one value, impossible to convert", e.what());
        }
        EXPECT_EQ(42, output[0]);
        EXPECT_EQ(42, output[1]);
    }
}

TEST(SampleTypeConverter, UnsupportedTypesGiveNoConverter)
{
    // Not even the zero-width input range is looked at.
    EXPECT_FALSE(createSampleTypeConverterFactory(DataTypeId::VEC3_UINT8, {1, 1}, DataTypeId::UINT8, {0, 1}));
    EXPECT_FALSE(createSampleTypeConverterFactory(DataTypeId::UINT8, {1, 1}, DataTypeId::UTF8_STRING, {0, 1}));
    EXPECT_FALSE(createSampleTypeConverterFactory(DataTypeId::UNKNOWN, {0, 1}, DataTypeId::UINT8, {0, 1}));
    EXPECT_FALSE(createSampleTypeConverterFactory(DataTypeId::UINT8, {0, 1}, DataTypeId::COMPLEX_FLOAT, {0, 1}));
}

TEST(SampleTypeConverter, InPlaceEqualsSeparateBuffer)
{
    std::vector<uint16_t> samples(30000);
    std::mt19937 random(7);
    for (uint16_t& s : samples)
        s = static_cast<uint16_t>(random());
    std::shared_ptr<SampleConverter> converter =
        createSampleTypeConverterFactory(DataTypeId::UINT16, {0, 65535}, DataTypeId::INT16, {-32768, 32767});
    std::vector<uint8_t> inPlace = bytesOf(samples);
    std::vector<uint8_t> separate(inPlace.size());
    converter->convert(inPlace.data(), separate.data(), samples.size());
    converter->convert(inPlace.data(), inPlace.data(), samples.size());
    EXPECT_EQ(separate, inPlace);
}

// Converts in runs of at most 10000 samples, each of which runs on the calling thread alone.
std::vector<uint8_t> convertSerially(SampleConverter& converter, const std::vector<uint8_t>& input, size_t count,
                                     size_t inSize, size_t outSize)
{
    std::vector<uint8_t> output(count * outSize);
    for (size_t first = 0; first < count; first += 10000)
    {
        const size_t run = std::min<size_t>(10000, count - first);
        converter.convert(input.data() + first * inSize, output.data() + first * outSize, run);
    }
    return output;
}

TEST(SampleTypeConverter, ParallelConversionEqualsSerialBitForBit)
{
    // A team of several threads even on a machine with one core.
    struct TeamOfFour
    {
        int previous = omp_get_max_threads();
        TeamOfFour() { omp_set_num_threads(std::max(previous, 4)); }
        ~TeamOfFour() { omp_set_num_threads(previous); }
    } team;
    std::mt19937 random(11);
    const size_t count = (size_t(1) << 20) + 7;

    std::vector<uint16_t> words(count);
    for (uint16_t& w : words)
        w = static_cast<uint16_t>(random());
    std::vector<float> reals(count);
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    for (float& r : reals)
        r = unit(random);

    struct Case
    {
        DataType in;
        Vector2d rangeIn;
        DataType out;
        Vector2d rangeOut;
        std::vector<uint8_t> input;
        size_t inSize;
        size_t outSize;
    };
    const Case cases[] = {
        {DataTypeId::UINT16, {0, 65535}, DataTypeId::UINT8, {0, 255}, bytesOf(words), 2, 1},
        {DataTypeId::FLOAT, {0, 1}, DataTypeId::UINT16, {0, 65535}, bytesOf(reals), 4, 2},
        {DataTypeId::UINT16, {100, 4000}, DataTypeId::DOUBLE, {-1, 1}, bytesOf(words), 2, 8},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<SampleConverter> converter =
            createSampleTypeConverterFactory(c.in, c.rangeIn, c.out, c.rangeOut);
        std::vector<uint8_t> parallel(count * c.outSize);
        converter->convert(c.input.data(), parallel.data(), count);
        EXPECT_EQ(convertSerially(*converter, c.input, count, c.inSize, c.outSize), parallel)
            << c.in.toString() << " -> " << c.out.toString();
    }

    // Either side of the threshold.
    std::shared_ptr<SampleConverter> converter =
        createSampleTypeConverterFactory(DataTypeId::UINT16, {0, 65535}, DataTypeId::UINT8, {0, 255});
    const std::vector<uint8_t> input = bytesOf(words);
    std::vector<uint8_t> below(10000), above(10001);
    converter->convert(input.data(), below.data(), 10000);
    converter->convert(input.data(), above.data(), 10001);
    EXPECT_TRUE(std::equal(below.begin(), below.end(), above.begin()));
}

} // namespace

#include "LogCapture.h"

#include <datalace/DataType.h>
#include <datalace/Exception.h>
#include <datalace/VariantDataValueConverter.h>
#include <datalace/VariantDataValueFactory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace datalace;

namespace
{

const char* stringAt(const std::shared_ptr<VariantDataValue>& value, size_t index)
{
    return static_cast<const char* const*>(value->raw())[index];
}

TEST(VariantDataValue, NumericValuesCopyTheirElements)
{
    std::vector<double> elements = {1.5, -2.0, 3.25};
    auto value = VariantDataValueFactory::create(elements.data(), elements.size());
    elements[0] = 99;
    EXPECT_EQ(DataType(DataTypeId::DOUBLE), value->type());
    EXPECT_EQ(3u, value->count());
    EXPECT_EQ(1.5, static_cast<const double*>(value->raw())[0]);

    auto clone = value->clone();
    EXPECT_NE(value->raw(), clone->raw());
    EXPECT_EQ(0, std::memcmp(value->raw(), clone->raw(), 3 * sizeof(double)));

    const uint16_t seven = 7;
    auto scalar = VariantDataValueFactory::create(uint16_t(7));
    auto array = VariantDataValueFactory::create(&seven, 1);
    EXPECT_EQ(scalar->type(), array->type());
    EXPECT_EQ(1u, array->count());
    EXPECT_EQ(7, *static_cast<const uint16_t*>(array->raw()));

    // Same stored byte, told apart by the type alone.
    auto minusOne = VariantDataValueFactory::create(int8_t(-1));
    auto max8 = VariantDataValueFactory::create(uint8_t(255));
    EXPECT_EQ(0, std::memcmp(minusOne->raw(), max8->raw(), 1));
    EXPECT_EQ(DataType(DataTypeId::INT8), minusOne->type());
    EXPECT_EQ(DataType(DataTypeId::UINT8), max8->type());
}

TEST(VariantDataValue, EmptyValuesKeepTheirType)
{
    const std::shared_ptr<VariantDataValue> empties[] = {
        VariantDataValueFactory::create(static_cast<const int32_t*>(nullptr), 0),
        VariantDataValueFactory::create(static_cast<const float*>(nullptr), 0),
        VariantDataValueFactory::create(static_cast<const char**>(nullptr), 0),
    };
    const DataType types[] = {DataTypeId::INT32, DataTypeId::FLOAT, DataTypeId::UTF8_STRING};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0u, empties[i]->count());
        EXPECT_EQ(nullptr, empties[i]->raw());
        EXPECT_EQ(types[i], empties[i]->type());
        EXPECT_EQ(types[i], empties[i]->clone()->type());
        EXPECT_EQ(0u, empties[i]->clone()->count());
    }
}

TEST(VariantDataValue, TextValuesOwnDeepCopies)
{
    auto empty = VariantDataValueFactory::create("");
    ASSERT_EQ(1u, empty->count());
    ASSERT_NE(nullptr, stringAt(empty, 0));
    EXPECT_STREQ("", stringAt(empty, 0));

    auto cut = VariantDataValueFactory::create(std::string("ab\0cd", 5));
    EXPECT_STREQ("ab", stringAt(cut, 0));

    char first[] = "first";
    char second[] = "\xff\xfe not utf-8";
    const char* texts[] = {first, second};
    std::shared_ptr<VariantDataValue> value = VariantDataValueFactory::create(texts, 2);
    first[0] = 'X';
    EXPECT_EQ(DataType(DataTypeId::UTF8_STRING), value->type());
    EXPECT_STREQ("first", stringAt(value, 0));
    EXPECT_STREQ("\xff\xfe not utf-8", stringAt(value, 1));

    std::shared_ptr<VariantDataValue> clone = value->clone();
    EXPECT_NE(stringAt(value, 0), stringAt(clone, 0));
    value.reset();
    EXPECT_STREQ("first", stringAt(clone, 0));
    EXPECT_STREQ("\xff\xfe not utf-8", stringAt(clone, 1));
}

const std::string PRECISION = "warning|checkConversion|Possible loss of precision during conversion";
const std::string HAZARD = "warning|checkConversion|Hazardeous value conversion";

TEST(VariantDataValueConverter, NumericReadsWarnAboutLossyConversions)
{
    LogCapture log;
    using V = VariantDataValueConverter;
    using Lines = std::vector<std::string>;

    EXPECT_EQ(44, V::toUint8(VariantDataValueFactory::create(int16_t(300))));
    EXPECT_EQ((Lines{PRECISION, HAZARD}), log.take());
    EXPECT_EQ(255, V::toUint8(VariantDataValueFactory::create(uint16_t(255))));
    EXPECT_EQ((Lines{PRECISION}), log.take());
    EXPECT_EQ(-1, V::toInt64(VariantDataValueFactory::create(std::numeric_limits<uint64_t>::max())));
    EXPECT_EQ((Lines{HAZARD}), log.take());
    EXPECT_EQ(-7.0, V::toDouble(VariantDataValueFactory::create(int32_t(-7))));
    EXPECT_EQ((Lines{HAZARD}), log.take());
    EXPECT_EQ(0.5, V::toDouble(VariantDataValueFactory::create(0.5f)));
    EXPECT_EQ(Lines{}, log.take());
    EXPECT_EQ(16777216.0f, V::toFloat(VariantDataValueFactory::create(int32_t(16777217))));
    EXPECT_EQ((Lines{HAZARD}), log.take());
    EXPECT_EQ(-2, V::toInt32(VariantDataValueFactory::create(-2.9)));
    EXPECT_EQ((Lines{PRECISION, HAZARD}), log.take());

    // One warning per call, however many elements.
    const int32_t many[] = {1, 2, 3, 4};
    int16_t out[4];
    EXPECT_EQ(4u, V::toInt16Array(VariantDataValueFactory::create(many, 4), out, 10));
    EXPECT_EQ((Lines{PRECISION}), log.take());
}

TEST(VariantDataValueConverter, PositionsAndCounts)
{
    using V = VariantDataValueConverter;
    const double three[] = {1.5, 2.5, 3.5};
    auto value = VariantDataValueFactory::create(three, 3);
    EXPECT_EQ(3.5, V::toDouble(value, 2));
    try
    {
        V::toDouble(value, 3);
        FAIL();
    }
    catch (const InvalidArgument& e)
    {
        EXPECT_STREQ("Offset (3) out of range [0, 3]", e.what());
    }

    auto empty = VariantDataValueFactory::create(static_cast<const int32_t*>(nullptr), 0);
    int32_t untouched[2] = {5, 5};
    for (int form = 0; form < 3; ++form)
    {
        try
        {
            if (form == 0)
                V::toInt32(empty);
            else if (form == 1)
                V::toInt32Array(empty, untouched, 0);
            else
                V::toString(empty);
            FAIL();
        }
        catch (const InvalidArgument& e)
        {
            EXPECT_STREQ("Offset (0) out of range [0, 0]", e.what());
        }
    }

    const int16_t four[] = {1, -2, 3, -4};
    auto four16 = VariantDataValueFactory::create(four, 4);
    int16_t out[10] = {};
    EXPECT_EQ(4u, V::toInt16Array(four16, out, 10));
    EXPECT_EQ(-4, out[3]);
    EXPECT_EQ(0, out[4]);
    int16_t two[3] = {9, 9, 9};
    EXPECT_EQ(2u, V::toInt16Array(four16, two, 2));
    EXPECT_EQ(9, two[2]);
    EXPECT_EQ(0u, V::toInt16Array(four16, two, 0));

    // First-element and indexed forms agree.
    EXPECT_EQ(V::toInt8(four16), V::toInt8(four16, 0));
    EXPECT_EQ(V::toString(four16), V::toString(four16, 0));
}

TEST(VariantDataValueConverter, TextIsNeverParsed)
{
    LogCapture log;
    using V = VariantDataValueConverter;
    auto digits = VariantDataValueFactory::create("12");
    try
    {
        V::toInt32(digits);
        FAIL();
    }
    catch (const InvalidArgument&)
    {
        FAIL() << "wrong class";
    }
    catch (const Error& e)
    {
        EXPECT_STREQ("Conversion not possible", e.what());
    }
    // The type check precedes the position check.
    try
    {
        V::toInt32(VariantDataValueFactory::create(static_cast<const char**>(nullptr), 0));
        FAIL();
    }
    catch (const InvalidArgument&)
    {
        FAIL() << "position checked first";
    }
    catch (const Error& e)
    {
        EXPECT_STREQ("Conversion not possible", e.what());
    }

    const char* pair[] = {"alpha", "b\xc3\xa9ta"};
    auto texts = VariantDataValueFactory::create(pair, 2);
    EXPECT_EQ("alpha", V::toString(texts));
    EXPECT_EQ("b\xc3\xa9ta", V::toString(texts, 1));
    EXPECT_TRUE(log.take().empty());
}

TEST(VariantDataValueConverter, NumbersAsText)
{
    LogCapture log;
    using V = VariantDataValueConverter;
    struct
    {
        std::shared_ptr<VariantDataValue> value;
        const char* text;
    } cases[] = {
        {VariantDataValueFactory::create(1.0), "1"},
        {VariantDataValueFactory::create(0.1f), "0.1"},
        {VariantDataValueFactory::create(0.1), "0.1"},
        {VariantDataValueFactory::create(-2.5f), "-2.5"},
        {VariantDataValueFactory::create(1e20), "1e+20"},
        {VariantDataValueFactory::create(int8_t(-5)), "-5"},
        {VariantDataValueFactory::create(uint8_t(65)), "65"},
        {VariantDataValueFactory::create(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {VariantDataValueFactory::create(std::numeric_limits<double>::infinity()), "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, V::toString(c.value));

    const int32_t three[] = {1, -2, 3};
    auto value = VariantDataValueFactory::create(three, 3);
    EXPECT_EQ("1", V::toString(value));
    std::string texts[5] = {"", "", "", "keep", "keep"};
    EXPECT_EQ(3u, V::toStringArray(value, texts, 5));
    EXPECT_EQ("-2", texts[1]);
    EXPECT_EQ("3", texts[2]);
    EXPECT_EQ("keep", texts[3]);
    EXPECT_TRUE(log.take().empty());
}

} // namespace

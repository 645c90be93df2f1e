#include <datalace/Exception.h>
#include <datalace/LookUpTable.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

using namespace datalace;

TEST(LookUpTable, SizesAndZeroFill)
{
    const LookUpTable empty;
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.bufferSize(), 0u);
    EXPECT_EQ(empty.dtype(), DataType(DataTypeId::UNKNOWN));

    const LookUpTable grey(DataTypeId::UINT8, 256);
    EXPECT_EQ(grey.count(), 256u);
    EXPECT_EQ(grey.bufferSize(), 256u);
    EXPECT_TRUE(std::all_of(grey.buffer(), grey.buffer() + 256, [](uint8_t b) { return b == 0; }));
}

TEST(LookUpTable, ReadsBandsWithinTheTable)
{
    std::vector<uint8_t> colours(48);
    std::iota(colours.begin(), colours.end(), uint8_t(0));
    const LookUpTable table(DataTypeId::VEC3_UINT8, colours.data(), 16);
    EXPECT_EQ(table.bufferSize(), 48u);

    std::vector<uint8_t> band(9, 0xFF);
    table.read(2, band.data(), 3);
    EXPECT_EQ(band, std::vector<uint8_t>({6, 7, 8, 9, 10, 11, 12, 13, 14}));

    EXPECT_NO_THROW(table.read(14, band.data(), 2));
    EXPECT_NO_THROW(table.read(16, nullptr, 0));
    try
    {
        table.read(15, band.data(), 2);
        ADD_FAILURE() << "no error for a band past the end";
    }
    catch (const InvalidArgument& e)
    {
        EXPECT_STREQ(e.what(), "The band of data to read is out of bounds.");
    }
    // A band whose end overflows is out of bounds too.
    EXPECT_THROW(table.read(2, band.data(), std::numeric_limits<size_t>::max()), InvalidArgument);
}

TEST(LookUpTable, CopiesAreIndependentAndMovesHandOver)
{
    LookUpTable source(DataTypeId::UINT16, 4);
    LookUpTable copy(source);
    copy.buffer()[0] = 42;
    EXPECT_EQ(source.buffer()[0], 0);

    LookUpTable moved(std::move(copy));
    EXPECT_EQ(moved.buffer()[0], 42);
    copy = source; // a moved-from table may be assigned to
    EXPECT_EQ(copy.count(), 4u);
    copy = copy;
    EXPECT_EQ(copy.bufferSize(), 8u);
}

TEST(LookUpTable, EntryCountBeyond64BitBytesIsRefused)
{
    EXPECT_THROW(LookUpTable(DataTypeId::VEC4_DOUBLE, std::numeric_limits<size_t>::max() / 2),
                 Error);
}

#include <datalace/DataFrameView.h>
#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/Serialization.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/view/MemoryDataFrameView.h>
#include <datalace/view/StandardColumnUnitExtension.h>

#include "ErrorMessage.h"
#include "LogCapture.h"
#include "SerializedBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

using namespace datalace;
using namespace datalace_test;

namespace
{

std::shared_ptr<DataFrameView> frame(const std::vector<std::string>& names, const std::vector<DataType>& types,
                                     uint64_t rows)
{
    return DataFrameViewFactory::allocate(Vector2u64{names.size(), rows}, names.data(), types.data());
}

Bytes encoded(const std::shared_ptr<DataFrameView>& dataFrame)
{
    return written([&](Stream stream) { Serialization::encodeDataFrameView(dataFrame, stream); });
}

// A line of fields, each left-aligned in `width` characters.
std::string line(std::initializer_list<std::pair<std::string, size_t>> fields)
{
    std::string text;
    for (const auto& [value, width] : fields)
        text += value + std::string(width > value.size() ? width - value.size() : 0, ' ');
    return text + "\n";
}

} // namespace

TEST(MemoryDataFrame, ColumnsRowsAndNames)
{
    auto table = frame({"a", "b", "c"}, {DataTypeId::UINT8, DataTypeId::DOUBLE, DataTypeId::UTF8_STRING}, 5);
    EXPECT_EQ(table->capabilities().value(), 7u);
    std::vector<std::string> texts(5, "x");
    table->read(2, 0, 5, texts.data());
    EXPECT_EQ(texts, std::vector<std::string>(5));
    std::vector<double> numbers(5, 1.0);
    table->read(1, 0, 5, numbers.data());
    EXPECT_EQ(numbers, std::vector<double>(5, 0.0));

    const double written[2] = {1.5, -2};
    table->write(1, 3, 2, written);
    table->addRows(5, 2);
    EXPECT_EQ(table->shape()[1], 7u);
    EXPECT_EQ(errorMessage([&] { table->addRows(8, 1); }), "row offset out of range, 8 on 6");
    table->removeRows(0, 3);
    double moved[2] = {};
    table->read(1, 0, 2, moved);
    EXPECT_EQ(moved[1], -2);
    EXPECT_EQ(errorMessage([&] { table->read(1, 3, 5, moved); }), "invalid read range (3,7) as row count is 4");
    EXPECT_EQ(errorMessage([&] { table->write(1, SIZE_MAX, 2, written); }),
              "invalid write range (18446744073709551615,0) as row count is 4");
    EXPECT_EQ(errorMessage([&] { table->read(5, 0, 1, moved); }), "out of bounds column index 5 on 2");
    EXPECT_EQ(errorMessage([&] { table->read(0, 0, 1, nullptr); }), "destination buffer is null");
    EXPECT_EQ(errorMessage([&] { table->removeRows(3, 2); }), "invalid row range [3, 4] with a row count of 4");
    table->read(0, 0, 0, moved);

    table->removeColumn(0);
    EXPECT_EQ(table->columnIndex("b"), 0u);
    EXPECT_EQ(table->columnIndex("c"), 1u);
    EXPECT_EQ(errorMessage([&] { table->columnIndex("a"); }), "no column named a");
    table->addColumn("d", DataTypeId::INT16);
    EXPECT_EQ(errorMessage([&] { table->setColumnName("b", "d"); }), "New column name already exists 'd' at position 2");
    {
        LogCapture log;
        table->setColumnName("b", "b");
        EXPECT_EQ(log.take().size(), 1u);
    }
    table->setColumnName(0, "e");
    EXPECT_EQ(table->columnIndex("e"), 0u);
    EXPECT_EQ(errorMessage([&] { table->columnIndex("b"); }), "no column named b");

    struct Case
    {
        DataTypeId type;
        const char* error;
    };
    const Case refused[] = {{DataTypeId::VEC2_FLOAT, "Vectorial DataTypes are not supported"},
                            {DataTypeId::UTF16_STRING, "Unsupported unicode bit depth"},
                            {DataTypeId::UNKNOWN, "Unsupported column datatype"}};
    for (const Case& c : refused)
        EXPECT_EQ(errorMessage([&] { table->addColumn("z", c.type); }), c.error);
    EXPECT_EQ(errorMessage([&] { table->addColumn("z", DataType(PrimitiveTypeId::UNSIGNED_INTEGER, 1, 12)); }),
              "Unsupported unsigned integer bit depth");
    EXPECT_EQ(errorMessage([&] { table->addColumn("c", DataTypeId::UINT8); }), "there already is a column named \"c\"");
    EXPECT_EQ(table->shape()[0], 3u);

    // Two columns of one name: the first keeps the entry, removing the second keeps it too.
    auto twins = frame({"x", "x"}, {DataTypeId::UINT8, DataTypeId::UINT8}, 1);
    EXPECT_EQ(twins->columnIndex("x"), 0u);
    twins->removeColumn(1);
    EXPECT_EQ(twins->columnIndex("x"), 0u);

    EXPECT_EQ(errorMessage([&] { DataFrameViewFactory::allocate(Vector2u64{1, 1}, nullptr, nullptr); }),
              "invalid columns names");
    const std::string name = "v";
    const DataType vec = DataTypeId::VEC2_FLOAT;
    EXPECT_EQ(errorMessage([&] { DataFrameViewFactory::allocate(Vector2u64{1, 1}, &name, &vec); }),
              "unsupported data type");
}

TEST(MemoryDataFrame, UnitsAndReshape)
{
    StandardColumnUnitExtension readOnly({"a", "b"}, true);
    EXPECT_EQ(errorMessage([&] { readOnly.setUnit(9, "x"); }), "unit is read only, impossible to modify it");
    StandardColumnUnitExtension units({"a", "b", "c"}, false);
    units.remove(1);
    units.add("d");
    EXPECT_EQ(units.unit(1), "c");
    EXPECT_EQ(units.unit(2), "d");
    EXPECT_EQ(errorMessage([&] { units.unit(3); }), "column index is out of range");

    auto table = frame({"a", "b"}, {DataTypeId::FLOAT, DataTypeId::INT64}, 3);
    table->setUnit(1, "mm");
    EXPECT_EQ(table->unit(1), "mm");
    EXPECT_EQ(table->unit(0), "");
    EXPECT_EQ(errorMessage([&] { table->unit(2); }), "Column index out of range");
    EXPECT_EQ(errorMessage([&] { table->extension(7); }), "extension not supported");
    table->addColumn("c", DataTypeId::UINT8);
    EXPECT_EQ(table->unit(2), "");

    const std::string names[] = {"x"};
    const DataType types[] = {DataTypeId::UTF8_STRING};
    table->reshape(Vector2u64{1, 2}, names, types);
    EXPECT_EQ(table->shape(), (Vector2u64{1, 2}));
    EXPECT_EQ(table->columnName(0), "x");
    table->reshape(Vector2u64{0, 0}, nullptr, nullptr);
    EXPECT_EQ(table->toString(), "Empty");
}

TEST(DataFrameText, ExactRepresentation)
{
    auto ids = frame({"id"}, {DataTypeId::INT32}, 2);
    const int32_t values[2] = {1, 2};
    ids->write(0, 0, 2, values);
    EXPECT_EQ(ids->toString(), line({{"id", 9}}) + line({{"1", 9}}) + line({{"2", 9}}));

    auto withUnit = frame({"b"}, {DataTypeId::DOUBLE}, 1);
    withUnit->setUnit(0, "mm");
    const double half = 0.5;
    withUnit->write(0, 0, 1, &half);
    EXPECT_EQ(withUnit->toString(), line({{"b (mm)", 9}}) + line({{"0.5", 9}}));
    EXPECT_EQ(frame({"a"}, {DataTypeId::UINT8}, 0)->toString(), line({{"a", 9}}));

    // 31 rows: 0 to 14, a cut, 17 to 30.
    auto longTable = frame({"n"}, {DataTypeId::UINT16}, 31);
    for (uint16_t row = 0; row < 31; ++row)
        longTable->write(0, row, 1, &row);
    std::string expected = line({{"n", 9}});
    for (int row = 0; row < 15; ++row)
        expected += line({{std::to_string(row), 9}});
    expected += line({{"...", 9}});
    for (int row = 17; row < 31; ++row)
        expected += line({{std::to_string(row), 9}});
    EXPECT_EQ(longTable->toString(), expected);

    // A 31-byte cell is cut to 27 bytes and "...", which makes the column 30 wide.
    auto text = frame({"t"}, {DataTypeId::UTF8_STRING}, 2);
    const std::string cells[2] = {std::string(31, 'x'), std::string(30, 'y')};
    text->write(0, 0, 2, cells);
    EXPECT_EQ(text->toString(),
              line({{"t", 31}}) + line({{std::string(27, 'x') + "...", 31}}) + line({{std::string(30, 'y'), 31}}));

    // Ten columns of width 8: 0 to 7, the cut, then 9.
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("c" + std::to_string(i));
    auto wide = frame(names, std::vector<DataType>(10, DataTypeId::INT8), 0);
    std::string header;
    for (int i = 0; i < 8; ++i)
        header += line({{names[i], 9}}).substr(0, 9);
    header += "...      " + line({{"c9", 9}});
    EXPECT_EQ(wide->toString(), header);

    // A frame of another kind may hold types the in-memory table refuses.
    struct ComplexColumn : DataFrameView
    {
        DataFrameCapabilitySet capabilities() const override { return DataFrameCapability::READ; }
        const Vector2u64& shape() const override { return m_shape; }
        const std::string& columnName(size_t) const override { return m_name; }
        size_t columnIndex(const std::string&) const override { return 0; }
        DataType columnDataType(size_t) const override { return DataTypeId::COMPLEX_FLOAT; }
        Vector2u64 m_shape{1, 1};
        std::string m_name = "z";
    };
    EXPECT_EQ(errorMessage([] { ComplexColumn().toString(); }), "Type not handled");
}

TEST(DataFrameSerialization, ExactBytesRoundTripAndTruncation)
{
    auto table = frame({"x"}, {DataTypeId::INT32}, 2);
    const int32_t values[2] = {1, 2};
    table->write(0, 0, 2, values);
    const Bytes bytes = encoded(table);
    ASSERT_EQ(bytes.size(), 105u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), hex("44 54 58 20 00 01 00 02 44 41 54 46"));
    EXPECT_EQ(Bytes(bytes.end() - 16, bytes.end()), hex("00 00 00 00 00 00 00 08 01 00 00 00 02 00 00 00"));

    auto mixed = frame({"name", "value", "flag"}, {DataTypeId::UTF8_STRING, DataTypeId::DOUBLE, DataTypeId::UINT8}, 3);
    const std::string names[3] = {"alpha", "", "gamma"};
    const double numbers[3] = {1.25, -4, 1e300};
    const uint8_t flags[3] = {1, 0, 255};
    mixed->write(0, 0, 3, names);
    mixed->write(1, 0, 3, numbers);
    mixed->write(2, 0, 3, flags);
    const Bytes mixedBytes = encoded(mixed);
    auto back = Serialization::decodeDataFrameView(holding(mixedBytes));
    EXPECT_EQ(back->shape(), mixed->shape());
    EXPECT_EQ(back->toString(), mixed->toString());
    std::string readBack[3];
    back->read(0, 0, 3, readBack);
    EXPECT_EQ(readBack[2], "gamma");

    for (size_t length = 0; length < mixedBytes.size(); ++length)
    {
        const Bytes prefix(mixedBytes.begin(), mixedBytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(errorMessage([&] { Serialization::decodeDataFrameView(holding(prefix)); }), "no error")
            << "cut at " << length;
    }
    // A header claiming far more rows than the stream holds fails without allocating them.
    Bytes lying = bytes;
    lying[56] = 0x40; // row count 2 -> 2^62 + 2 (high byte of the u64)
    EXPECT_NE(errorMessage([&] { Serialization::decodeDataFrameView(holding(lying)); }), "no error");
}

// The stream holds one value per row. A column type of several components (or none) per row
// would have the frame copy more values than were read; such types are refused both ways.
TEST(DataFrameSerialization, ColumnTypesOfOtherThanOneComponentAreRefused)
{
    struct Case
    {
        DataTypeId written;
        uint8_t components;
    };
    for (const Case& c : {Case{DataTypeId::UTF8_STRING, 2}, Case{DataTypeId::UTF8_STRING, 9},
                          Case{DataTypeId::UINT32, 0}, Case{DataTypeId::DOUBLE, 0}})
    {
        Bytes bytes = encoded(frame({"s"}, {c.written}, 1));
        // Header 12, shape 52, name "s" 17, then the big-endian type id, dimension in its 7th byte.
        ASSERT_EQ(bytes[81 + 7], DataType(c.written).bitDepth());
        bytes[81 + 6] = c.components;
        EXPECT_EQ(errorMessage([&] { Serialization::decodeDataFrameView(holding(bytes)); }),
                  "Unsupported column data type")
            << DataType(c.written).toString() << " with " << int(c.components) << " components";

        const DataType odd(DataType(c.written).primitiveType(), c.components, DataType(c.written).bitDepth());
        EXPECT_EQ(errorMessage([&] { encoded(frame({"s"}, {odd}, 1)); }), "Unsupported column data type")
            << odd.toString();
    }
}

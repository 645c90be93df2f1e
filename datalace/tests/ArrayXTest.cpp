#include <datalace/ArrayX.h>
#include <datalace/Exception.h>

#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace datalace;

namespace
{

using V = VectorXu64;

// Fills every element with a value computed from its index.
template <typename T, typename F>
ArrayX<T> filled(const V& shape, F valueOf)
{
    ArrayX<T> array(shape);
    const size_t n = array.indexer().elementCount();
    for (size_t linear = 0; linear < n; ++linear)
    {
        V index(shape.size());
        size_t rest = linear;
        for (size_t d = 0; d < shape.size(); ++d)
        {
            index[d] = rest % shape[d];
            rest /= shape[d];
        }
        array.setAt(index, valueOf(index, linear));
    }
    return array;
}

} // namespace

TEST(ArrayX, TextFormOfSmallArrays)
{
    const auto table = filled<int32_t>(V({3, 2}), [](const V& i, size_t) {
        return int32_t(10 * i[1] + i[0]);
    });
    EXPECT_EQ(table.toString(), "shape=(3, 2)\ndata=\t[\n\t\t[ 0 1 2 ],\n\t\t[ 10 11 12 ]\n\t]");

    const auto cube = filled<int32_t>(V({2, 2, 2}), [](const V&, size_t n) { return int32_t(n); });
    EXPECT_EQ(cube.toString(), "shape=(2, 2, 2)\ndata=\t[\n"
                               "\t\t[\n\t\t\t[ 0 1 ],\n\t\t\t[ 2 3 ]\n\t\t],\n"
                               "\t\t[\n\t\t\t[ 4 5 ],\n\t\t\t[ 6 7 ]\n\t\t]\n"
                               "\t]");

    const auto text = filled<uint8_t>(V({3}), [](const V& i, size_t) {
        return uint8_t("Hi!"[i[0]]);
    });
    EXPECT_EQ(text.toString(), "shape=(3)\ndata=\t[ H i ! ]");

    EXPECT_EQ(ArrayXd(V()).toString(), "shape={}\ndata=empty");
    EXPECT_EQ(ArrayXd(V({0})).toString(), "shape=(0)\ndata=\t[ ]");
    EXPECT_EQ(ArrayXd(V({2, 0})).toString(), "shape=(2, 0)\ndata=\t[\n\t]");
}

TEST(ArrayX, LongDimensionsAreElided)
{
    const auto row = filled<int32_t>(V({10}), [](const V&, size_t n) { return int32_t(n); });
    EXPECT_EQ(row.toString(), "shape=(10)\ndata=\t[ 0 1 2 ... 7 8 9 ]");
    const auto eight = filled<int32_t>(V({8}), [](const V&, size_t n) { return int32_t(n); });
    EXPECT_EQ(eight.toString(), "shape=(8)\ndata=\t[ 0 1 2 3 4 5 6 7 ]");

    const auto columns = filled<int32_t>(V({2, 10}), [](const V& i, size_t) {
        return int32_t(i[1]);
    });
    EXPECT_EQ(columns.toString(), "shape=(2, 10)\ndata=\t[\n"
                                  "\t\t[ 0 0 ],\n\t\t[ 1 1 ],\n\t\t[ 2 2 ],\n"
                                  "\n\t\t...\n\n"
                                  "\t\t[ 7 7 ],\n\t\t[ 8 8 ],\n\t\t[ 9 9 ]\n"
                                  "\t]");

    const auto floats = filled<float>(V({2}), [](const V& i, size_t) {
        return i[0] == 0 ? 0.5f : 1e10f;
    });
    EXPECT_EQ(floats.toString(), "shape=(2)\ndata=\t[ 0.5 1e+10 ]");
}

TEST(ArrayX, ElementAccessIsChecked)
{
    ArrayXu16 array(V({3, 2}));
    EXPECT_EQ(array.at(V({2, 1})), 0);
    array.setAt(V({2, 1}), 7);
    EXPECT_EQ(array.at(V({2, 1})), 7);
    EXPECT_EQ(array.buffer()[5], 7) << "dimension 0 varies fastest";

    try
    {
        array.setAt(V({3, 0}), 9);
        ADD_FAILURE() << "no error for an index at the extent";
    }
    catch (const InvalidArgument& e)
    {
        EXPECT_STREQ(e.what(), "Invalid index (3, 0)");
    }
    EXPECT_THROW(array.at(V({1})), InvalidArgument);
    EXPECT_EQ(array, [] {
        ArrayXu16 expected(V({3, 2}));
        expected.setAt(V({2, 1}), 7);
        return expected;
    }());

    // No element lies in a zero-dimension array or behind an indexer of a smaller type.
    EXPECT_THROW(ArrayXd(V()).at(V()), InvalidArgument);
    EXPECT_THROW(ArrayXd(Indexer(V({2}), DataTypeId::UINT8)).at(V({1})), InvalidArgument);
}

TEST(ArrayX, ReshapeKeepsTheBytes)
{
    auto array = filled<int32_t>(V({2, 3}), [](const V&, size_t n) { return int32_t(n + 1); });
    array.reshape(V({3, 2}));
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(array.buffer()[i], i + 1);
    EXPECT_EQ(array.at(V({0, 1})), 4);

    array.reshape(V({4, 3}));
    EXPECT_EQ(array.buffer()[5], 6);
    for (int32_t i = 6; i < 12; ++i)
        EXPECT_EQ(array.buffer()[i], 0);
    array.reshape(V({1}));
    EXPECT_EQ(array.indexer().byteCount(), 4u);
    EXPECT_EQ(array.at(V({0})), 1);

    ArrayXi32 cOrder(Indexer(V({2, 3}), DataTypeId::INT32, MemoryLayout::C));
    cOrder.setAt(V({0, 1}), 5); // byte 4 in C order
    cOrder.reshape(V({2, 3}));
    EXPECT_EQ(cOrder.indexer().layout(), V({0, 1}));
    EXPECT_EQ(cOrder.at(V({1, 0})), 5) << "no byte moved";
}

TEST(ArrayX, EqualityCopiesAndMoves)
{
    const ArrayXi32 six(V({6}));
    const ArrayXi32 twoByThree(V({2, 3}));
    EXPECT_NE(six, twoByThree) << "same bytes, different shapes";

    ArrayXf positive(V({1}));
    ArrayXf negative(V({1}));
    negative.setAt(V({0}), -0.0f);
    EXPECT_NE(positive, negative);

    ArrayXi32 source = six;
    EXPECT_EQ(source, six);
    ArrayXi32 target(std::move(source));
    EXPECT_EQ(target, six);
    source = twoByThree;
    EXPECT_EQ(source, twoByThree);

    ArrayXi32 movedFrom(std::move(source));
    ArrayXi32 live = six;
    live = source; // copying a moved-from array changes nothing
    EXPECT_EQ(live, six);
}

#include <datalace/Exception.h>
#include <datalace/Indexer.h>

#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace datalace;

namespace
{

const VectorXu64 kShape{4, 3, 2};
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

} // namespace

TEST(Indexer, FortranLayoutOfUint16)
{
    const Indexer indexer(kShape, DataTypeId::UINT16);
    EXPECT_EQ(indexer.layout(), VectorXu64({0, 1, 2}));
    EXPECT_EQ(indexer.byteStride(), VectorXu64({2, 8, 24}));
    EXPECT_EQ(indexer.stride(), VectorXu64({1, 4, 12}));
    EXPECT_EQ(indexer.elementCount(), 24u);
    EXPECT_EQ(indexer.byteCount(), 48u);
    EXPECT_TRUE(indexer.isContinuous());
    EXPECT_EQ(indexer.byteOffset(VectorXu64({1, 2, 1})), 42u);
    EXPECT_EQ(indexer.offset(VectorXu64({9, 9, 9})), 153u) << "offset does not check the shape";
}

TEST(Indexer, CLayoutAndPaddedRows)
{
    const Indexer c(kShape, DataTypeId::UINT16, MemoryLayout::C);
    EXPECT_EQ(c.layout(), VectorXu64({2, 1, 0}));
    EXPECT_EQ(c.byteStride(), VectorXu64({12, 4, 2}));
    EXPECT_EQ(c.byteCount(), 48u);
    EXPECT_EQ(Indexer(kShape, MemoryLayout::C).stride(), VectorXu64({6, 2, 1}));
    EXPECT_EQ(Indexer(kShape, VectorXu64({2, 1, 0})), Indexer(kShape, MemoryLayout::C));

    const Indexer padded(VectorXu64({4, 3}), DataTypeId::UINT8, VectorXu64({1, 8}));
    EXPECT_EQ(padded.stride(), VectorXu64({1, 8}));
    EXPECT_EQ(padded.byteCount(), 24u);
    EXPECT_EQ(padded.elementCount(), 12u);
    EXPECT_FALSE(padded.isContinuous());
    // A byte stride that is no multiple of the element size rounds up to whole elements.
    EXPECT_EQ(Indexer(VectorXu64({3, 2}), DataTypeId::UINT16, VectorXu64({2, 7})).stride(),
              VectorXu64({1, 4}));
}

TEST(Indexer, EmptyShapesAndMissingDataType)
{
    const Indexer empty(VectorXu64({0, 3}), DataTypeId::UINT16);
    EXPECT_EQ(empty.byteStride(), VectorXu64({2, 0}));
    EXPECT_EQ(empty.stride(), VectorXu64({1, 0}));
    EXPECT_EQ(empty.elementCount(), 0u);
    EXPECT_EQ(empty.byteCount(), 0u);
    EXPECT_TRUE(empty.isContinuous());

    const Indexer untyped(VectorXu64({4, 3}));
    EXPECT_EQ(untyped.dtype(), DataType(DataTypeId::UNKNOWN));
    EXPECT_EQ(untyped.byteStride(), VectorXu64({0, 0}));
    EXPECT_EQ(untyped.byteCount(), 0u);
    EXPECT_FALSE(untyped.isContinuous());

    const Indexer zeroAxes{VectorXu64()};
    EXPECT_EQ(zeroAxes.elementCount(), 1u);
    EXPECT_EQ(zeroAxes.byteOffset(VectorXu64()), 0u);
    EXPECT_FALSE(zeroAxes.isContinuous());
}

TEST(Indexer, InvalidIndicesAndLayouts)
{
    const Indexer indexer(kShape, DataTypeId::UINT16);
    try
    {
        indexer.byteOffset(VectorXu64({4, 0, 0}));
        ADD_FAILURE() << "no error for an index beyond the shape";
    }
    catch (const InvalidArgument& e)
    {
        EXPECT_STREQ(e.what(), "Invalid index (4, 0, 0)");
    }
    EXPECT_THROW(indexer.byteOffset(VectorXu64({1, 2})), InvalidArgument);
    try
    {
        indexer.offset(VectorXu64({1, 2}));
        ADD_FAILURE() << "no error for an index of the wrong size";
    }
    catch (const Error& e)
    {
        EXPECT_STREQ(e.what(), "Index has invalid size");
    }
    for (const VectorXu64& shape : {kShape, VectorXu64()})
    {
        try
        {
            Indexer(shape, MemoryLayout::UNKNOWN);
            ADD_FAILURE() << "no error for an unknown layout";
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(e.what(), "Unsupported memory layout");
        }
    }
    // Layouts and strides are used as indices into each other, so they must fit the shape.
    EXPECT_THROW(Indexer(kShape, VectorXu64({0, 1, 7})), InvalidArgument);
    EXPECT_THROW(Indexer(kShape, VectorXu64({0, 0, 1})), InvalidArgument);
    EXPECT_THROW(Indexer(kShape, DataTypeId::UINT8, VectorXu64({1, 4})), InvalidArgument);
}

TEST(Indexer, SizesBeyond64BitsThrowInsteadOfWrapping)
{
    const uint64_t big = uint64_t(1) << 32;
    // Strides of the slowest axis already overflow while the indexer is built.
    EXPECT_THROW(Indexer(VectorXu64({big, big, 2}), DataTypeId::UINT8), Error);

    const Indexer wide(VectorXu64({big, big}), DataTypeId::UINT8);
    EXPECT_THROW(wide.elementCount(), Error);
    EXPECT_THROW(wide.byteCount(), Error);
    EXPECT_EQ(wide.byteOffset(VectorXu64({big - 1, big - 1})), kMax);

    const Indexer givenStrides(VectorXu64({2, 2}), DataTypeId::UINT8, VectorXu64({1, kMax}));
    EXPECT_THROW(givenStrides.byteOffset(VectorXu64({1, 1})), Error);
    EXPECT_THROW(givenStrides.byteCount(), Error);
    EXPECT_THROW(givenStrides.offset(VectorXu64({0, 2})), Error);

    // An empty axis keeps the count at 0 however large the others are.
    EXPECT_EQ(Indexer(VectorXu64({0, big, big})).elementCount(), 0u);
}

TEST(Indexer, CopyMoveAndEquality)
{
    Indexer original(kShape, DataTypeId::UINT16);
    Indexer copy(original);
    EXPECT_EQ(copy, original);
    EXPECT_NE(Indexer(kShape, DataTypeId::UINT16), Indexer(kShape, DataTypeId::INT16));

    Indexer moved(std::move(copy));
    EXPECT_EQ(moved, original);
    copy = original;
    EXPECT_EQ(copy, original);

    Indexer target(VectorXu64({1}));
    const Indexer withoutRecord;
    target = withoutRecord; // copying from a source without a record changes nothing
    EXPECT_EQ(target.dimensionCount(), 1u);
}

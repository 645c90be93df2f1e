#include <datalace/Exception.h>
#include <datalace/Region.h>
#include <datalace/RegionX.h>
#include <datalace/RegionXDivider.h>

#include "ErrorMessage.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace datalace;

namespace
{

using V = VectorXu64;

RegionXu64 box(const V& origin, const V& size)
{
    return RegionXu64(origin, size);
}

} // namespace

TEST(RegionX, FullRegionsAndSingleElements)
{
    const RegionXu64 full = RegionXu64::createFullRegion(V({10, 20}));
    EXPECT_EQ(full.origin(), V({0, 0}));
    EXPECT_EQ(full.elementCount(), 200u);
    EXPECT_EQ(full.max(), V({9, 19}));

    const RegionXu64 one = RegionXu64::fromIndex(V({3, 4}));
    EXPECT_EQ(one.size(), V({1, 1}));
    EXPECT_EQ(one.elementCount(), 1u);
    EXPECT_EQ(one.max(), V({3, 4}));

    const RegionXu64 zeroAxes{V(), V()};
    EXPECT_EQ(zeroAxes.dimensionCount(), 0u);
    EXPECT_EQ(zeroAxes.elementCount(), 1u);
    EXPECT_FALSE(zeroAxes.isEmpty());

    EXPECT_EQ(box(V({1, 2}), V({3, 4})).toString(), "origin=(1, 2), size=(3, 4)");
    EXPECT_THROW(RegionXu64(0), InvalidArgument);
    EXPECT_THROW(box(V({1, 2}), V({3})), InvalidArgument);
}

TEST(RegionX, ContainmentAndIntersection)
{
    const RegionXu64 a = box(V({2, 2}), V({3, 3}));
    EXPECT_TRUE(a.contains(V({4, 4})));
    EXPECT_FALSE(a.contains(V({5, 4})));
    EXPECT_FALSE(a.contains(V({1, 2})));
    EXPECT_FALSE(a.contains(V({2, 5})));
    EXPECT_TRUE(a.contains(box(V({3, 3}), V({2, 2}))));
    EXPECT_FALSE(a.contains(box(V({0, 2}), V({0, 1})))) << "empty box at 0 ends at the top";

    const RegionXu64 b = box(V({0, 0}), V({10, 10}));
    const RegionXu64 c = box(V({5, 8}), V({10, 12}));
    EXPECT_TRUE(b.intersect(c));
    EXPECT_EQ(b.intersection(c), box(V({5, 8}), V({5, 2})));

    const RegionXu64 left = box(V({0}), V({5}));
    const RegionXu64 right = box(V({5}), V({5}));
    EXPECT_FALSE(left.intersect(right)) << "touching regions do not overlap";
    EXPECT_EQ(left.intersection(right), RegionXu64(1));
    EXPECT_TRUE(left.intersection(right).isEmpty());
}

TEST(RegionX, DimensionMismatchesAndSliceArguments)
{
    const RegionXu64 flat = box(V({10, 20}), V({5, 6}));
    const RegionXu64 deep = RegionXu64(3);
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { flat.contains(deep); }, [&] { flat.intersect(deep); },
             [&] { flat.intersection(deep); }})
        EXPECT_EQ(errorMessage(operation), "Region doesn't have compatible dimension");
    EXPECT_EQ(errorMessage([&] { flat.contains(V({1, 2, 3})); }),
              "position doesn't have compatible dimension");

    EXPECT_EQ(flat.extractSliceFromAxis(1, 2), box(V({10, 22}), V({5, 1})));
    EXPECT_EQ(errorMessage([&] { flat.extractSliceFromAxis(2, 0); }),
              "Given dimension is out of range");
    EXPECT_EQ(errorMessage([&] { flat.extractSliceFromAxis(0, 5); }),
              "Given origin is out of range");
}

TEST(RegionX, ElementCountBeyond64BitsThrows)
{
    const uint64_t big = uint64_t(1) << 32;
    const RegionXu64 huge = RegionXu64::createFullRegion(V({big, big}));
    EXPECT_THROW(huge.elementCount(), Error);
    EXPECT_FALSE(huge.isEmpty());
    EXPECT_EQ(RegionXu64::createFullRegion(V({big, big, 0})).elementCount(), 0u);
    EXPECT_THROW(Region2u64(Vector2u64({0, 0}), Vector2u64({big, big})).elementCount(), Error);
}

TEST(Region, FixedFormMatchesVariableForm)
{
    const Region2u64 a(Vector2u64({0, 0}), Vector2u64({10, 10}));
    const Region2u64 b(Vector2u64({5, 8}), Vector2u64({10, 12}));
    EXPECT_EQ(a.intersection(b), Region2u64(Vector2u64({5, 8}), Vector2u64({5, 2})));
    EXPECT_EQ(Region2u64(Vector2u64({2, 2}), Vector2u64({3, 3})).max(), Vector2u64({4, 4}));
    EXPECT_EQ(RegionXu64(a), box(V({0, 0}), V({10, 10})));
    EXPECT_EQ(Region2u64(box(V({1, 2}), V({3, 4}))).toString(), "origin=(1, 2), size=(3, 4)");
    EXPECT_EQ(errorMessage([] { Region2u64(RegionXu64(3)); }),
              "source VectorX has a size of 3, must be 2");

    // Empty fixed regions of equal sizes are equal wherever they lie; as RegionX they differ.
    const Region2u64 emptyHere(Vector2u64({0, 0}), Vector2u64({0, 3}));
    const Region2u64 emptyThere(Vector2u64({7, 7}), Vector2u64({0, 3}));
    EXPECT_EQ(emptyHere, emptyThere);
    EXPECT_NE(RegionXu64(emptyHere), RegionXu64(emptyThere));
    EXPECT_EQ(Region3u64().elementCount(), 0u);
}

// ---- Region divider -------------------------------------------------------------------------

namespace
{

std::vector<RegionXu64> chunksOf(const RegionXDivider<uint64_t>& divider)
{
    std::vector<RegionXu64> chunks;
    for (const auto& chunk : divider)
        chunks.push_back(*chunk);
    return chunks;
}
} // namespace

TEST(RegionXDivider, WholeLayersOfTheLeadingDimensions)
{
    const RegionXDivider<uint64_t> divider(box(V({0, 0}), V({100, 100})), 250);
    EXPECT_EQ(divider.elementCountByChunk(), 200u);
    const auto chunks = chunksOf(divider);
    ASSERT_EQ(chunks.size(), 50u);
    for (size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(chunks[i], box(V({0, 2 * i}), V({100, 2})));

    const RegionXu64 cube = RegionXu64::createFullRegion(V({64, 64, 64}));
    const RegionXDivider<uint64_t> slices(cube, 5000);
    EXPECT_EQ(slices.chunkCount(), 64u);
    EXPECT_EQ(slices.elementCountByChunk(), 4096u);
    const RegionXDivider<uint64_t> slabs(cube, 10000);
    EXPECT_EQ(slabs.chunkCount(), 32u);
    EXPECT_EQ(slabs.elementCountByChunk(), 8192u);
    EXPECT_EQ((*slabs.begin())->size(), V({64, 64, 2}));

    const RegionXDivider<uint64_t> whole(RegionXu64::createFullRegion(V({100, 100})), 10000);
    ASSERT_EQ(whole.chunkCount(), 1u);
    EXPECT_EQ(**whole.begin(), RegionXu64::createFullRegion(V({100, 100})));
}

TEST(RegionXDivider, LastChunkOfARowIsClipped)
{
    const RegionXDivider<uint64_t> divider(box(V({10, 20}), V({1000, 10})), 300);
    EXPECT_EQ(divider.elementCountByChunk(), 300u);
    const auto chunks = chunksOf(divider);
    ASSERT_EQ(chunks.size(), 40u);
    for (uint64_t row = 0; row < 10; ++row)
    {
        const uint64_t y = 20 + row;
        EXPECT_EQ(chunks[row * 4 + 0], box(V({10, y}), V({300, 1})));
        EXPECT_EQ(chunks[row * 4 + 1], box(V({310, y}), V({300, 1})));
        EXPECT_EQ(chunks[row * 4 + 2], box(V({610, y}), V({300, 1})));
        EXPECT_EQ(chunks[row * 4 + 3], box(V({910, y}), V({100, 1})));
    }
}

TEST(RegionXDivider, CopiesShareTheChunks)
{
    const RegionXDivider<uint64_t> divider(box(V({0, 0}), V({10, 10})), 30);
    RegionXDivider<uint64_t> copy(divider);
    ASSERT_EQ(copy.chunkCount(), divider.chunkCount());
    for (size_t i = 0; i < copy.chunkCount(); ++i)
        EXPECT_EQ(copy.begin()[i].get(), divider.begin()[i].get());
    RegionXDivider<uint64_t> assigned(box(V({0}), V({1})), 1);
    assigned = divider;
    EXPECT_EQ(assigned.begin()->get(), divider.begin()->get());
}

TEST(RegionXDivider, RejectsWhatWouldDivideByZero)
{
    EXPECT_EQ(errorMessage([] { RegionXDivider<uint64_t>(box(V({0, 0}), V({10, 10})), 0); }),
              "Chunk element count must be greater than 0");
    EXPECT_EQ(errorMessage([] { RegionXDivider<uint64_t>(box(V({0, 0}), V({10, 0})), 5); }),
              "Region to divide must not be empty");
    EXPECT_EQ(errorMessage([] { RegionXDivider<uint64_t>(RegionXu64(V(), V()), 5); }),
              "Region to divide must not be empty");
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(errorMessage([&] { RegionXDivider<uint64_t>(box(V({max - 1}), V({5})), 5); }),
              "Region to divide exceeds the coordinate range");
    // A region that ends at the largest coordinate still divides without wrapping around.
    const RegionXDivider<uint64_t> top(box(V({max - 10}), V({10})), 4);
    EXPECT_EQ(top.chunkCount(), 3u);
    EXPECT_EQ(**(top.end() - 1), box(V({max - 2}), V({2})));
}

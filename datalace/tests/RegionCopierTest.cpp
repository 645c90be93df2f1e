#include <datalace/Exception.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/RegionCopier.h>

#include "ErrorMessage.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

using namespace datalace;

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes iota(size_t count, uint8_t first = 0)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

const DataType kU8 = DataTypeId::UINT8;
const VectorXu64 kFortran{0, 1};
const VectorXu64 kC{1, 0};

// Byte strides of a packed 1-byte buffer of `shape` in the given axis order.
Indexer packedU8(const VectorXu64& shape, const VectorXu64& layout)
{
    VectorXu64 stride(shape.size());
    uint64_t step = 1;
    for (size_t rank = 0; rank < layout.size(); ++rank)
    {
        stride[layout[rank]] = step;
        step *= shape[layout[rank]];
    }
    return Indexer(shape, kU8, stride, layout);
}

// Value at `index` of a buffer laid out by `indexer`.
uint8_t at(const Indexer& indexer, const Bytes& bytes, const VectorXu64& index)
{
    return bytes[indexer.byteOffset(index)];
}

} // namespace

TEST(RegionCopier, CopyTableBetweenLayouts)
{
    // 4 x 3 image, every (layout, layout) pair, several regions: each index keeps its sample.
    const VectorXu64 shape{4, 3};
    struct Region
    {
        VectorXu64 srcOrigin, dstOrigin, size;
    };
    const Region regions[] = {{{0, 1}, {0, 0}, {4, 2}}, {{1, 0}, {2, 1}, {2, 2}}, {{0, 0}, {0, 0}, {4, 3}},
                              {{3, 2}, {0, 0}, {1, 1}}, {{2, 0}, {1, 1}, {0, 2}}};
    for (const VectorXu64& srcLayout : {kFortran, kC})
        for (const VectorXu64& dstLayout : {kFortran, kC})
            for (const Region& r : regions)
            {
                const Indexer src = packedU8(shape, srcLayout);
                const Indexer dst = packedU8(shape, dstLayout);
                const Bytes source = iota(12, 1);
                Bytes target(12, 0);
                RegionCopier(src, dst, r.srcOrigin, r.dstOrigin, r.size).copy(source.data(), target.data());
                for (uint64_t y = 0; y < shape[1]; ++y)
                    for (uint64_t x = 0; x < shape[0]; ++x)
                    {
                        const bool inside = x >= r.dstOrigin[0] && x < r.dstOrigin[0] + r.size[0] &&
                                            y >= r.dstOrigin[1] && y < r.dstOrigin[1] + r.size[1];
                        const uint8_t expected =
                            inside ? at(src, source, {x - r.dstOrigin[0] + r.srcOrigin[0], y - r.dstOrigin[1] + r.srcOrigin[1]})
                                   : 0;
                        EXPECT_EQ(at(dst, target, {x, y}), expected)
                            << srcLayout.toString() << "->" << dstLayout.toString() << " size " << r.size.toString()
                            << " at " << x << "," << y;
                    }
            }
}

TEST(RegionCopier, PackedBlocksStridesAndZeroDimensions)
{
    const Indexer image(VectorXu64{4, 3}, kU8);
    const Bytes source = iota(12);
    Bytes block(8, 0xEE);
    RegionCopier(image, RegionXu64({0, 1}, {4, 2})).copy(source.data(), block.data());
    EXPECT_EQ(block, iota(8, 4));
    Bytes runs(6, 0xEE);
    RegionCopier(image, RegionXu64({1, 0}, {2, 3})).copy(source.data(), runs.data());
    EXPECT_EQ(runs, (Bytes{1, 2, 5, 6, 9, 10}));

    // One channel of an interleaved buffer on both sides: the bytes between stay untouched.
    const Indexer channel(VectorXu64{3}, kU8, VectorXu64{2});
    Bytes interleaved{1, 0xA, 2, 0xB, 3, 0xC};
    Bytes out(6, 0xEE);
    RegionCopier(channel, channel, {0}, {0}, {3}).copy(interleaved.data(), out.data());
    EXPECT_EQ(out, (Bytes{1, 0xEE, 2, 0xEE, 3, 0xEE}));

    const Indexer scalar(VectorXu64{}, DataType(DataTypeId::UINT16));
    const uint16_t value = 0x1234;
    uint16_t copy = 0;
    RegionCopier(scalar, scalar, {}, {}, {}).copy(reinterpret_cast<const uint8_t*>(&value),
                                                 reinterpret_cast<uint8_t*>(&copy));
    EXPECT_EQ(copy, 0x1234);
}

// Both regions are checked before anything moves.
TEST(RegionCopier, RegionsOutsideEitherBufferAreRefused)
{
    const Indexer small(VectorXu64{4, 3}, kU8);
    const Indexer large(VectorXu64{8, 8}, kU8);
    struct Case
    {
        std::function<void()> build;
        const char* error;
    };
    const Case cases[] = {
        {[&] { RegionCopier(small, RegionXu64({5, 0}, {1, 1})); }, "Invalid index (5, 0)"},
        {[&] { RegionCopier(small, RegionXu64({2, 0}, {3, 1})); },
         "Region of size (3, 1) at (2, 0) exceeds the source shape (4, 3)"},
        {[&] { RegionCopier(large, small, {0, 0}, {1, 1}, {4, 3}); },
         "Region of size (4, 3) at (1, 1) exceeds the destination shape (4, 3)"},
        {[&] { RegionCopier(large, small, {1, 0}, {0, 0}, {UINT64_MAX, 1}); },
         "Size computation overflows 64-bit arithmetic"},
        {[&] { RegionCopier(small, Indexer(VectorXu64{4, 3}, DataType(DataTypeId::UINT16)), {0, 0}, {0, 0}, {1, 1}); },
         "Source and destination indexers must have the same data type"},
        {[&] { RegionCopier(small, large, {0}, {0, 0}, {1, 1}); },
         "Indexers, origins and region size must have the same dimension count"},
        {[&] { RegionCopier(Indexer(VectorXu64{4, 3}), RegionXu64({0, 0}, {1, 1})); },
         "Indexer built with deprecated constructor cannot be used with this method"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errorMessage(cases[i].build), cases[i].error) << "case " << i;
    EXPECT_THROW(RegionCopier(small, RegionXu64({2, 0}, {3, 1})), InvalidArgument);
}

TEST(RegionCopier, UntypedIndexerTakesTheFallbackType)
{
    LogCapture log;
    const Indexer untyped(VectorXu64{4, 3});
    RegionCopier copier(untyped, RegionXu64({1, 1}, {2, 1}), kU8);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Indexer has unknown data type, using fallback data type"), std::string::npos);
    const Bytes source = iota(12);
    Bytes out(2);
    copier.copy(source.data(), out.data());
    EXPECT_EQ(out, (Bytes{5, 6}));
    RegionCopier assigned = copier;
    assigned = assigned;
    out.assign(2, 0);
    assigned.copy(source.data(), out.data());
    EXPECT_EQ(out, (Bytes{5, 6}));
}

TEST(RegionCopier, RandomAccessSides)
{
    const VectorXu64 shape{4, 3};
    for (const VectorXu64& memoryLayout : {kFortran, kC})
    {
        const Indexer store = packedU8(shape, kFortran);
        const Indexer memory = packedU8(shape, memoryLayout);
        auto access = RandomAccessFactory::allocate(12);
        const Bytes source = iota(12, 1);
        access->write(0, 12, source.data());

        Bytes out(12, 0);
        RegionCopier(store, memory, {1, 1}, {0, 0}, {3, 2}).copy(access, out.data());
        for (uint64_t y = 0; y < 2; ++y)
            for (uint64_t x = 0; x < 3; ++x)
                EXPECT_EQ(at(memory, out, {x, y}), at(store, source, {x + 1, y + 1})) << memoryLayout.toString();

        auto target = RandomAccessFactory::allocate(12);
        RegionCopier(memory, store, {0, 0}, {1, 0}, {2, 3}).copy(out.data(), target);
        Bytes written(12);
        target->read(0, 12, written.data());
        for (uint64_t y = 0; y < 3; ++y)
            for (uint64_t x = 0; x < 2; ++x)
                EXPECT_EQ(at(store, written, {x + 1, y}), at(memory, out, {x, y})) << memoryLayout.toString();
        EXPECT_EQ(written[0], 0) << "outside the region";
    }
}

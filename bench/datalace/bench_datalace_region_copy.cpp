// Region copy between two in-memory images of 512^3 uint16 samples against memcpy of the
// same bytes: the whole image (one block) and an inner box (one move per row).
#include <datalace/ImageViewFactory.h>
#include <datalace/RegionCopier.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace datalace;

namespace
{

constexpr uint64_t kSide = 512;

struct Images
{
    std::shared_ptr<ImageView> src = ImageViewFactory::allocate({kSide, kSide, kSide}, DataTypeId::UINT16);
    std::shared_ptr<ImageView> dst = ImageViewFactory::allocate({kSide, kSide, kSide}, DataTypeId::UINT16);
};

Images& images()
{
    static Images shared;
    return shared;
}

void BM_RegionCopierWholeImage(benchmark::State& state)
{
    Images& im = images();
    const RegionCopier copier(im.src->indexer(), im.dst->indexer(), {0, 0, 0}, {0, 0, 0}, {kSide, kSide, kSide});
    for (auto _ : state)
    {
        copier.copy(static_cast<const uint8_t*>(im.src->bufferReadOnly()), static_cast<uint8_t*>(im.dst->buffer()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * im.src->bufferSize()));
}

void BM_RegionCopierInnerBox(benchmark::State& state)
{
    Images& im = images();
    const uint64_t side = kSide - 2;
    const RegionCopier copier(im.src->indexer(), im.dst->indexer(), {1, 1, 1}, {1, 1, 1}, {side, side, side});
    for (auto _ : state)
    {
        copier.copy(static_cast<const uint8_t*>(im.src->bufferReadOnly()), static_cast<uint8_t*>(im.dst->buffer()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * side * side * side * 2));
}

void BM_MemcpyWholeImage(benchmark::State& state)
{
    Images& im = images();
    for (auto _ : state)
    {
        std::memcpy(im.dst->buffer(), im.src->bufferReadOnly(), im.src->bufferSize());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * im.src->bufferSize()));
}

} // namespace

BENCHMARK(BM_MemcpyWholeImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionCopierWholeImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionCopierInnerBox)->Unit(benchmark::kMillisecond);

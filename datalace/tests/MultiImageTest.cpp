// Multi-image views, their factory, and stacking, unstacking, interlacing and de-interlacing.

#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/MultiImageViewFactory.h>
#include <datalace/MultiImageViewImpl.h>
#include <datalace/ViewOriginExtension.h>
#include <datalace/adapter/AdapterStack.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/metadata/MetadataNodeHelper.h>
#include <datalace/property/ImageProperties.h>

#include "ErrorMessage.h"
#include "LogCapture.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace datalace;

namespace
{

// A (w, h) 8-bit image whose samples count up from `seed`, with the given axes.
std::shared_ptr<ImageView> frameOf(uint64_t w, uint64_t h, uint8_t seed, ImageType axes = ImageTypeId::UNKNOWN)
{
    auto image = ImageViewFactory::allocate({w, h}, DataTypeId::UINT8);
    for (uint64_t i = 0; i < w * h; ++i)
        static_cast<uint8_t*>(image->buffer())[i] = static_cast<uint8_t>(seed + i);
    if (axes != ImageTypeId::UNKNOWN)
        image->setAxesInterpretation(axes);
    return image;
}

std::vector<uint8_t> samplesOf(ImageView& image)
{
    const RegionXu64 full = RegionXu64::createFullRegion(image.shape());
    std::vector<uint8_t> samples(full.elementCount() * image.dataType().byteCount());
    image.readRegion(full, samples.data());
    return samples;
}

std::shared_ptr<MultiImageView> framesOf(size_t count, uint64_t w, uint64_t h, ImageType axes = ImageTypeId::UNKNOWN)
{
    auto frames = MultiImageViewFactory::create();
    for (size_t i = 0; i < count; ++i)
        frames->addFrame(frameOf(w, h, static_cast<uint8_t>(i * 16), axes));
    return frames;
}

// Frames without origin information, so that the stack may read them in parallel.
class AnonymousFrames : public MultiImageView
{
public:
    explicit AnonymousFrames(std::shared_ptr<MultiImageView> frames)
        : m_frames(std::move(frames))
    {
    }
    MultiImageCapabilitySet capabilities() const override { return MultiImageCapabilitySet(MultiImageCapability::READ); }
    size_t frameCount() const override { return m_frames->frameCount(); }
    std::shared_ptr<ImageView> frame(size_t index) override { return m_frames->frame(index); }
    std::shared_ptr<const MetadataNode> metadata() const override { return nullptr; }

private:
    std::shared_ptr<MultiImageView> m_frames;
};

} // namespace

TEST(MultiImageViewImpl, FramesAreSharedListedAndOrigins)
{
    auto view = MultiImageViewFactory::create();
    EXPECT_EQ(0u, view->frameCount());
    EXPECT_EQ(3u, view->capabilities().value());
    EXPECT_EQ(nullptr, view->metadata());
    EXPECT_EQ("Index out of range", errorMessage([&] { view->frame(0); }));
    auto a = frameOf(2, 2, 0);
    auto b = frameOf(3, 1, 0);
    auto c = frameOf(2, 2, 9);
    view->addFrame(a);
    view->addFrame(b);
    view->addFrame(c);
    EXPECT_EQ(a, view->frame(0));
    view->removeFrame(1);
    EXPECT_EQ(c, view->frame(1));
    EXPECT_EQ(2u, view->frameCount());
    EXPECT_EQ("Index out of range", errorMessage([&] { view->setFrame(2, a); }));
    EXPECT_EQ(c, view->frame(1));
    EXPECT_EQ("Frame cannot be null", errorMessage([&] { view->addFrame(nullptr); }));

    auto node = MetadataNodeFactory::create("root", nullptr);
    view->setMetadata(node);
    node->addChild(MetadataNodeFactory::create("later", nullptr));
    EXPECT_EQ(0u, view->metadata()->childCount());

    auto origin = view->viewOrigin();
    EXPECT_EQ("MultiImage", origin->displayName());
    EXPECT_EQ(2u, origin->parentCount());
    EXPECT_EQ(ViewDataOrigin::CPU_MEMORY, origin->dataOrigin());
    EXPECT_EQ("extension not supported", errorMessage([&] { view->extension(2); }));
}

TEST(MultiImageViewImpl, ReadersSeeWholeListsWhileFramesAreAdded)
{
    auto view = MultiImageViewFactory::create();
    auto frame = frameOf(1, 1, 0);
    std::atomic<bool> stop{false};
    auto reader = std::async(std::launch::async, [&] {
        size_t torn = 0;
        while (!stop)
        {
            const size_t count = view->frameCount();
            if (count > 0 && view->frame(count - 1) != frame)
                ++torn;
        }
        return torn;
    });
    for (int i = 0; i < 2000; ++i)
        view->addFrame(frame);
    stop = true;
    ASSERT_EQ(std::future_status::ready, reader.wait_for(std::chrono::seconds(30)));
    EXPECT_EQ(0u, reader.get());
}

TEST(MultiImageViewFactory, UnstackCutsSlicesLazily)
{
    auto volume = ImageViewFactory::allocate({4, 3, 5}, DataTypeId::UINT8);
    for (uint8_t i = 0; i < 60; ++i)
        static_cast<uint8_t*>(volume->buffer())[i] = i;
    volume->setAxesInterpretation(ImageTypeId::VOLUME);
    auto slices = MultiImageViewFactory::unstack(volume, 2);
    ASSERT_EQ(5u, slices->frameCount());
    EXPECT_EQ(1u, slices->capabilities().value());
    auto third = slices->frame(2);
    EXPECT_EQ(third, slices->frame(2));
    EXPECT_EQ(VectorXu64({4, 3}), third->shape());
    EXPECT_EQ(ImageTypeId::IMAGE, third->axesInterpretation());
    std::vector<uint8_t> expected(12);
    for (uint8_t i = 0; i < 12; ++i)
        expected[i] = static_cast<uint8_t>(24 + i);
    EXPECT_EQ(expected, samplesOf(*third));
    auto columns = MultiImageViewFactory::unstack(volume, ImageDimension::COLUMN);
    EXPECT_EQ(4u, columns->frameCount());
    EXPECT_EQ(VectorXu64({3, 5}), columns->frame(1)->shape());
    uint8_t sample = 0;
    columns->frame(1)->read({2, 4}, &sample);
    EXPECT_EQ(1 + 2 * 4 + 4 * 12, sample);
    EXPECT_EQ("root", slices->metadata()->key());
    EXPECT_EQ("Unstack", slices->viewOrigin()->displayName());

    const std::vector<std::pair<std::function<void()>, std::string>> errors = {
        {[] { MultiImageViewFactory::unstack(nullptr, 0); }, "Input image cannot be null"},
        {[] { MultiImageViewFactory::unstack(frameOf(2, 2, 0), 0); },
         "ImageView cannot be unstacked. Its dimension is less than 3"},
        {[&] { MultiImageViewFactory::unstack(volume, 3); }, "ImageView cannot be unstacked. Given dimension out of range"},
        {[&] { MultiImageViewFactory::unstack(volume, ImageDimension::CHANNEL); },
         "ImageView cannot be unstacked. Given dimension is not present in input image"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(e.second, errorMessage(e.first));
}

TEST(ImageViewFactoryStack, StackedFramesReadAndWriteThroughTheFrames)
{
    auto frames = framesOf(3, 4, 2, ImageTypeId::IMAGE);
    auto stack = ImageViewFactory::stack(frames, ImageDimension::SLICE);
    ASSERT_TRUE(stack);
    EXPECT_EQ(VectorXu64({4, 2, 3}), stack->shape());
    EXPECT_EQ(ImageTypeId::VOLUME, stack->axesInterpretation());
    std::vector<uint8_t> expected;
    for (size_t f = 0; f < 3; ++f)
    {
        const auto samples = samplesOf(*frames->frame(f));
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ(expected, samplesOf(*stack));

    // A region across frames, and a write of it.
    std::vector<uint8_t> part(4);
    stack->readRegion(RegionXu64({1, 1, 1}, {2, 1, 2}), part.data());
    EXPECT_EQ(std::vector<uint8_t>({16 + 5, 16 + 6, 32 + 5, 32 + 6}), part);
    const std::vector<uint8_t> written = {200, 201, 202, 203};
    stack->writeRegion(RegionXu64({1, 1, 1}, {2, 1, 2}), written.data());
    uint8_t sample = 0;
    frames->frame(2)->read({2, 1}, &sample);
    EXPECT_EQ(203, sample);
    EXPECT_EQ(std::vector<uint8_t>({16, 17, 18, 19, 20, 200, 201, 23}), samplesOf(*frames->frame(1)));
    EXPECT_EQ(std::vector<uint8_t>({32, 33, 34, 35, 36, 202, 203, 39}), samplesOf(*frames->frame(2)));
    EXPECT_EQ("Region out of bound", errorMessage([&] { stack->readRegion(RegionXu64({0, 0, 0}, {4, 2, 4}), part.data()); }));

    auto along0 = std::make_shared<AdapterStack>(frames, 0, 1);
    EXPECT_EQ(VectorXu64({3, 4, 2}), along0->shape());
    along0->read({2, 2, 1}, &sample);
    EXPECT_EQ(203, sample);
    EXPECT_EQ("Metadata can't be modified", errorMessage([&] { along0->setMetadata(nullptr); }));
    EXPECT_EQ("Properties cannot be null.", errorMessage([&] { along0->setProperties(nullptr); }));
    auto metadata = along0->metadata();
    EXPECT_EQ("root", metadata->key());
    EXPECT_TRUE(MetadataNodeHelper::exists(metadata, "global"));
    EXPECT_TRUE(MetadataNodeHelper::exists(metadata, "frames/frame_2"));
}

TEST(ImageViewFactoryStack, ChecksAndLogs)
{
    LogCapture log;
    EXPECT_EQ(nullptr, ImageViewFactory::stack(MultiImageViewFactory::create()));
    const auto empty = log.take();
    ASSERT_EQ(1u, empty.size());
    EXPECT_EQ(0u, empty[0].rfind("info|"));
    EXPECT_NE(std::string::npos, empty[0].find("|MultiImageView cannot be stacked since its frame count is 0"));
    auto known = ImageViewFactory::stack(framesOf(2, 4, 4, ImageTypeId::IMAGE));
    EXPECT_EQ(ImageTypeId::UNKNOWN, known->axesInterpretation());
    EXPECT_EQ(VectorXu64({4, 4, 2}), known->shape());
    const auto lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("Try to stack frames whose ImageType is known without specifying "
                                                   "the new dimension type - output ImageType will be set to UNKNOWN"));

    auto mixed = framesOf(1, 4, 4, ImageTypeId::IMAGE);
    mixed->addFrame(frameOf(4, 3, 0, ImageTypeId::IMAGE));
    auto unknownAxes = framesOf(1, 4, 4, ImageTypeId::IMAGE);
    unknownAxes->addFrame(frameOf(4, 4, 0));
    const std::vector<std::pair<std::function<void()>, std::string>> errors = {
        {[] { ImageViewFactory::stack(nullptr); }, "Input view cannot be null"},
        {[&] { ImageViewFactory::stack(mixed); }, "Can't stack frames whose shape and type are not identical"},
        {[&] { ImageViewFactory::stack(mixed, ImageDimension::ROW); }, "new given dimension already exists in source frames"},
        {[&] { ImageViewFactory::stack(unknownAxes, ImageDimension::SLICE); },
         "all given frames don't have the same interpretation of axes"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(e.second, errorMessage(e.first));
    EXPECT_EQ(VectorXu64({4, 4, 2}), ImageViewFactory::stack(unknownAxes)->shape());
}

TEST(ImageViewFactoryStack, IndependentFramesOutsideMemoryAreReadInParallel)
{
    auto frames = framesOf(25, 3, 3);
    auto inMemory = std::make_shared<AdapterStack>(frames, 2, 4);
    EXPECT_FALSE(inMemory->readsInParallel());
    auto anonymous = std::make_shared<AnonymousFrames>(frames);
    auto parallel = std::make_shared<AdapterStack>(anonymous, 2, 4);
    EXPECT_TRUE(parallel->readsInParallel());
    EXPECT_FALSE(std::make_shared<AdapterStack>(anonymous, 2, 1)->readsInParallel());
    EXPECT_EQ(samplesOf(*inMemory), samplesOf(*parallel));

    // Frames sharing an ancestor (slices of one image) are read one after the other.
    auto volume = ImageViewFactory::allocate({2, 2, 4}, DataTypeId::UINT8);
    auto slices = std::make_shared<AnonymousFrames>(MultiImageViewFactory::unstack(volume, 2));
    EXPECT_FALSE(std::make_shared<AdapterStack>(slices, 2, 4)->readsInParallel());
}

TEST(ImageViewFactoryStack, FrameDistribution)
{
    struct Case
    {
        int32_t threads;
        int32_t frames;
        std::vector<std::array<int32_t, 2>> ranges;
    };
    const std::vector<Case> cases = {
        {8, 100, {{0, 11}, {12, 23}, {24, 35}, {36, 47}, {48, 59}, {60, 71}, {72, 83}, {84, 99}}},
        {8, 50, {{0, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 49}}},
        {4, 25, {{0, 9}, {10, 24}}},
        {8, 15, {{0, 14}}},
        {8, 1, {{0, 0}}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::array<int32_t, 2>> ranges;
        EXPECT_EQ(static_cast<int32_t>(c.ranges.size()), distributeFrameToThread(c.threads, c.frames, ranges));
        EXPECT_EQ(c.ranges, ranges) << c.threads << " threads, " << c.frames << " frames";
    }
}

TEST(ImageViewFactoryInterlace, FramesBecomeComponentsAndBack)
{
    auto frames = framesOf(3, 2, 1);
    auto rgb = ImageViewFactory::interlace(frames, ImageInterpretation::RGB, false);
    EXPECT_EQ(DataType(DataTypeId::VEC3_UINT8), rgb->dataType());
    EXPECT_EQ(ImageInterpretation::RGB, rgb->imageInterpretation());
    EXPECT_EQ(std::vector<uint8_t>({0, 16, 32, 1, 17, 33}), samplesOf(*rgb));
    const std::vector<uint8_t> pixel = {7, 8, 9};
    rgb->write({1, 0}, pixel.data());
    uint8_t sample = 0;
    frames->frame(2)->read({1, 0}, &sample);
    EXPECT_EQ(9, sample);

    auto channels = MultiImageViewFactory::deinterlace(rgb);
    ASSERT_EQ(3u, channels->frameCount());
    EXPECT_EQ(channels->frame(1), channels->frame(1));
    EXPECT_EQ(DataType(DataTypeId::UINT8), channels->frame(1)->dataType());
    EXPECT_EQ(std::vector<uint8_t>({16, 8}), samplesOf(*channels->frame(1)));
    auto interpretation = MetadataNodeHelper::getNode(channels->metadata(), "deinterlace/ImageInterpretation");
    ASSERT_TRUE(interpretation);
    EXPECT_EQ(33u, *static_cast<const uint64_t*>(interpretation->value()->raw()));

    auto single = framesOf(1, 2, 2);
    EXPECT_EQ(single->frame(0), ImageViewFactory::interlace(single));
    auto vectors = MultiImageViewFactory::create();
    vectors->addFrame(rgb);
    vectors->addFrame(rgb);
    EXPECT_EQ("Can't interlace frames whose type is not scalar", errorMessage([&] { ImageViewFactory::interlace(vectors); }));
    EXPECT_EQ("ImageView cannot be deinterlaced. Needs more than 1 channel",
              errorMessage([&] { MultiImageViewFactory::deinterlace(single->frame(0)); }));
}

TEST(ImageViewFactoryReinterpret, OnlyTheAxesChange)
{
    auto image = frameOf(3, 2, 0, ImageTypeId::IMAGE);
    EXPECT_EQ(image, ImageViewFactory::reinterpret(image, ImageTypeId::IMAGE));
    EXPECT_EQ("impossible reinterpretation - ImageType not compatible with ImageView",
              errorMessage([&] { ImageViewFactory::reinterpret(image, ImageTypeId::VOLUME); }));
    auto unknown = ImageViewFactory::reinterpret(image, ImageTypeId::UNKNOWN);
    EXPECT_EQ(ImageTypeId::UNKNOWN, unknown->axesInterpretation());
    EXPECT_EQ(samplesOf(*image), samplesOf(*unknown));
}

TEST(ImageViewFactoryReinterpret, AxesListedInStorageOrderAreShownInCanonicalOrder)
{
    auto image = frameOf(3, 5, 0);
    auto swapped = ImageViewFactory::reinterpretAxes(image, {ImageDimension::ROW, ImageDimension::COLUMN});
    EXPECT_EQ(VectorXu64({5, 3}), swapped->shape());
    EXPECT_EQ(ImageTypeId::IMAGE, swapped->axesInterpretation());
    uint8_t sample = 0;
    swapped->read({4, 1}, &sample);
    EXPECT_EQ(1 + 4 * 3, sample);
    EXPECT_EQ("reinterprete not possible - dimensions list not compatible with ImageView",
              errorMessage([&] { ImageViewFactory::reinterpretAxes(image, {ImageDimension::COLUMN, ImageDimension::COLUMN}); }));
    auto same = ImageViewFactory::reinterpretAxes(image, {ImageDimension::COLUMN, ImageDimension::ROW});
    EXPECT_EQ(samplesOf(*image), samplesOf(*same));
    EXPECT_EQ(3u, same->capabilities().value());

    // Channel first: (c, x, y) shown as (x, y, c).
    auto channelFirst = ImageViewFactory::allocate({3, 4, 2}, DataTypeId::UINT8);
    for (uint8_t i = 0; i < 24; ++i)
        static_cast<uint8_t*>(channelFirst->buffer())[i] = i;
    auto canonical = ImageViewFactory::reinterpretAxes(
        channelFirst, {ImageDimension::CHANNEL, ImageDimension::COLUMN, ImageDimension::ROW});
    EXPECT_EQ(VectorXu64({4, 2, 3}), canonical->shape());
    EXPECT_EQ(ImageTypeId::MULTISPECTRAL_IMAGE, canonical->axesInterpretation());
    std::vector<uint8_t> block(12);
    canonical->readRegion(RegionXu64({1, 0, 1}, {3, 2, 2}), block.data());
    std::vector<uint8_t> expected;
    for (uint64_t c = 1; c < 3; ++c)
        for (uint64_t y = 0; y < 2; ++y)
            for (uint64_t x = 1; x < 4; ++x)
                expected.push_back(static_cast<uint8_t>(c + 3 * x + 12 * y));
    EXPECT_EQ(expected, block);
    const uint8_t value = 99;
    canonical->write({2, 1, 0}, &value);
    channelFirst->read({0, 2, 1}, &sample);
    EXPECT_EQ(99, sample);
}

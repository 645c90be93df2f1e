#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/LutExtension.h>
#include <datalace/ViewOriginExtension.h>
#include <datalace/adapter/ForwardingAdapters.h>
#include <datalace/metadata/MetadataNodeFactory.h>

#include "ErrorMessage.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace datalace;

namespace
{

std::shared_ptr<ImageView> memoryImage()
{
    auto image = ImageViewFactory::allocate({4, 3}, DataTypeId::UINT8);
    for (uint8_t i = 0; i < 12; ++i)
        static_cast<uint8_t*>(image->buffer())[i] = i;
    image->setMetadata(MetadataNodeFactory::create("source", nullptr));
    return image;
}

LookUpTable table(uint8_t first)
{
    const uint8_t entries[3] = {first, uint8_t(first + 1), uint8_t(first + 2)};
    return LookUpTable(DataTypeId::UINT8, entries, 3);
}

} // namespace

TEST(CapabilityRestriction, HiddenOperationsFailAndNothingReachesTheSource)
{
    struct Expectation
    {
        const char* operation;
        std::function<void(ImageView&)> call;
    };
    uint8_t sample = 9;
    uint8_t block[12];
    const std::vector<Expectation> writes = {
        {"writeRegion", [&](ImageView& v) { v.write({0, 0}, &sample); }},
        {"writeRegion", [&](ImageView& v) { v.writeRegion(RegionXu64({0, 0}, {1, 1}), &sample); }},
        {"reshape", [&](ImageView& v) { v.reshape({2}, DataTypeId::UINT8); }},
        {"setProperties", [&](ImageView& v) { v.setProperties(v.properties()); }},
        {"setMetadata", [&](ImageView& v) { v.setMetadata(nullptr); }},
        {"buffer", [&](ImageView& v) { v.buffer(); }},
        {"indexer", [&](ImageView& v) { v.bufferSize(); }},
    };
    auto source = memoryImage();
    auto readOnly = std::make_shared<AdapterImageCapabilityRestrict>(source, ImageCapability::READ);
    EXPECT_EQ(readOnly->capabilities().value(), 1u);
    for (const Expectation& e : writes)
        EXPECT_EQ(errorMessage([&] { e.call(*readOnly); }), e.operation);
    readOnly->readRegion(RegionXu64::createFullRegion({4, 3}), block);
    EXPECT_EQ(block[11], 11);
    readOnly->read({3, 2}, &sample);
    EXPECT_EQ(sample, 11);
    EXPECT_EQ(readOnly->metadata(), source->metadata());
    EXPECT_EQ(readOnly->bufferReadOnly(), source->bufferReadOnly());
    EXPECT_EQ(source->shape(), (VectorXu64{4, 3})) << "the source is untouched";
    EXPECT_NE(source->metadata(), nullptr);
    EXPECT_EQ(readOnly->viewOrigin()->displayName(), "CapabilityRestriction");
    EXPECT_EQ(readOnly->viewOrigin()->parent(0)->uid(), source->viewOrigin()->uid());
    EXPECT_EQ(readOnly->parallelAccess()->capabilities().value(), 8u) << "PARALLEL_READ only";

    auto writeOnly = std::make_shared<AdapterImageCapabilityRestrict>(source, ImageCapability::WRITE);
    EXPECT_EQ(writeOnly->capabilities().value(), 2u);
    EXPECT_EQ(errorMessage([&] { writeOnly->metadata(); }), "metadata");
    EXPECT_EQ(errorMessage([&] { writeOnly->read({0, 0}, &sample); }), "readRegion");
    EXPECT_EQ(writeOnly->parallelAccess()->capabilities().value(), 16u);
    writeOnly->reshape({12}, DataTypeId::UINT8);
    EXPECT_EQ(source->shape(), (VectorXu64{12})) << "reshape is tied to WRITE";

    auto readReshape = std::make_shared<AdapterImageCapabilityRestrict>(source, ImageCapabilitySet(5));
    EXPECT_EQ(readReshape->capabilities().value(), 5u);
    EXPECT_EQ(errorMessage([&] { readReshape->reshape({3}, DataTypeId::UINT8); }), "reshape");

    auto uniform = ImageViewFactory::uniform({2}, DataTypeId::UINT8, nullptr);
    EXPECT_THROW(AdapterImageCapabilityRestrict(uniform, ImageCapability::WRITE), InvalidArgument);
    auto noMemory = std::make_shared<AdapterImageCapabilityRestrict>(uniform, ImageCapabilitySet(9));
    EXPECT_EQ(noMemory->capabilities().value(), 1u);
    EXPECT_EQ(errorMessage([&] { noMemory->indexer(); }), "indexer");
}

TEST(ImageProxy, OwnPropertiesAndMetadata)
{
    auto source = memoryImage();
    auto own = ImageProperties::fromDataType(DataTypeId::UINT8);
    own->calibration().setUnit("nm");
    auto proxy = ImageViewFactory::fromImageView(source, own, nullptr);
    EXPECT_EQ(proxy->metadata(), nullptr) << "the source's metadata is not inherited";
    EXPECT_NE(proxy->properties(), own);
    EXPECT_EQ(proxy->spatialUnit(), "nm");
    own->calibration().setUnit("changed");
    EXPECT_EQ(proxy->spatialUnit(), "nm");
    proxy->setSpatialUnit("pm");
    EXPECT_EQ(proxy->spatialUnit(), "pm");
    EXPECT_NE(source->spatialUnit(), "pm") << "the source keeps its properties";
    EXPECT_EQ(errorMessage([&] { proxy->setProperties(nullptr); }), "Properties cannot be null.");

    auto copied = ImageViewFactory::fromImageView(source, nullptr, nullptr);
    EXPECT_NE(copied->properties(), source->properties());
    EXPECT_EQ(copied->properties()->calibration().unit(), source->properties()->calibration().unit());

    AdapterImageProxy same(source);
    EXPECT_EQ(same.properties(), source->properties());
    EXPECT_EQ(same.metadata(), source->metadata());
    same.setMetadata(nullptr);
    EXPECT_EQ(same.metadata(), nullptr);

    // Samples go to the source, one element through the proxy's own region read.
    uint8_t sample = 0;
    proxy->read({1, 1}, &sample);
    EXPECT_EQ(sample, 5);
    const uint8_t value = 77;
    proxy->write({0, 0}, &value);
    EXPECT_EQ(static_cast<const uint8_t*>(source->bufferReadOnly())[0], 77);
    EXPECT_EQ(proxy->viewOrigin()->displayName(), "Proxy");
    EXPECT_EQ(DependencyGraph::hasCommonAncestor(proxy, copied), CommonAncestorStatus::SHARE_ANCESTOR);
    EXPECT_EQ(errorMessage([&] { proxy->extension(1); }), "extension not supported") << "tiling is not inherited";

    auto wrong = ImageProperties::fromDataType(DataTypeId::VEC3_UINT8);
    if (!wrong->isCompatibleWith(source->shape(), source->dataType()))
    {
        EXPECT_EQ(errorMessage([&] { ImageViewFactory::fromImageView(source, wrong, nullptr); }),
                  "Properties are not valid");
    }
    EXPECT_EQ(errorMessage([] { ImageViewFactory::fromImageView(nullptr, nullptr, nullptr); }),
              "Input view cannot be null");
}

TEST(LutAdapter, TablesTravelThroughAdapters)
{
    auto source = memoryImage();
    LookUpTable inner = table(10);
    std::shared_ptr<ImageView> withLut = std::make_shared<LutImageAdapter>(source, inner);
    inner = table(50);
    auto lut = withLut->extension<LutExtension>();
    ASSERT_TRUE(lut);
    uint8_t entry = 0;
    lut->lut().read(0, &entry, 1);
    EXPECT_EQ(entry, 10) << "a copy made at construction";
    EXPECT_EQ(errorMessage([&] { withLut->extension(2); }), "extension not supported");
    EXPECT_EQ(errorMessage([&] { withLut->viewOrigin(); }), "extension not supported");

    auto proxy = std::make_shared<AdapterImageProxy>(withLut, nullptr, nullptr);
    EXPECT_EQ(proxy->extension(LutExtension::EXTENSION_ID), lut) << "the table is answered through the proxy";
    std::shared_ptr<ImageView> outer = std::make_shared<LutImageAdapter>(proxy, table(30));
    outer->extension<LutExtension>()->lut().read(0, &entry, 1);
    EXPECT_EQ(entry, 30) << "the outermost table hides the inner one";
    EXPECT_EQ(errorMessage([&] { AdapterImageProxy(source).extension(6); }), "Extension 6 not found");
}

TEST(DataFrameRestriction, HiddenOperationsAndUnits)
{
    const std::string names[2] = {"a", "b"};
    const DataType types[2] = {DataTypeId::INT32, DataTypeId::UTF8_STRING};
    auto source = DataFrameViewFactory::allocate(Vector2u64{2, 2}, names, types);
    source->setUnit(0, "s");
    auto readOnly = std::make_shared<AdapterDataFrameCapabilityRestrict>(source, DataFrameCapability::READ);
    EXPECT_EQ(readOnly->capabilities().value(), 1u);
    int32_t values[2] = {4, 5};
    EXPECT_EQ(errorMessage([&] { readOnly->write(0, 0, 2, values); }), "DataFrame does not have WRITE capability");
    for (const auto& call : std::vector<std::function<void()>>{[&] { readOnly->addColumn("c", DataTypeId::UINT8); },
                                                                [&] { readOnly->addRows(0, 1); },
                                                                [&] { readOnly->removeColumn(0); },
                                                                [&] { readOnly->removeRows(0, 1); }})
        EXPECT_EQ(errorMessage(call), "DataFrame does not have RESHAPE capability");
    source->write(0, 0, 2, values);
    int32_t back[2] = {};
    readOnly->read(0, 0, 2, back);
    EXPECT_EQ(back[1], 5);
    EXPECT_EQ(readOnly->unit(0), "s");
    EXPECT_EQ(readOnly->unit(1), "");
    EXPECT_EQ(errorMessage([&] { readOnly->setUnit(0, "ms"); }), "unit is read only, impossible to modify it");
    readOnly->setColumnName(1, "renamed");
    EXPECT_EQ(source->columnName(1), "renamed") << "renaming is the source's extension";

    // Whole-frame copy into a frame of another shape.
    const std::string one[1] = {"z"};
    const DataType oneType[1] = {DataTypeId::FLOAT};
    auto target = DataFrameViewFactory::allocate(Vector2u64{1, 5}, one, oneType);
    ViewTools::copy(readOnly, target);
    EXPECT_EQ(target->shape(), source->shape());
    EXPECT_EQ(target->toString(), source->toString());
    EXPECT_EQ(errorMessage([&] { ViewTools::copy(target, readOnly); }),
              "The destination DataFrameView does not have the WRITE capability");
}

namespace
{

// Frames given once; the multi-source adapter below reads nothing.
class FixedFrames : public MultiImageView
{
public:
    explicit FixedFrames(std::vector<std::shared_ptr<ImageView>> frames)
        : m_frames(std::move(frames))
    {
    }
    MultiImageCapabilitySet capabilities() const override { return MultiImageCapability::READ; }
    size_t frameCount() const override { return m_frames.size(); }
    std::shared_ptr<ImageView> frame(size_t index) override { return m_frames.at(index); }

private:
    std::vector<std::shared_ptr<ImageView>> m_frames;
};

class FramesAdapter : public AdapterImage
{
public:
    explicit FramesAdapter(std::shared_ptr<MultiImageView> frames)
    {
        m_extensionRegister.add(ParallelAccessExtension::EXTENSION_ID,
                                std::make_shared<ParallelAccessExtensionImpl>(determineParallelAccess(frames)));
    }
    ImageCapabilitySet capabilities() const override { return ImageCapability::READ; }
    const VectorXu64& shape() override { return m_shape; }
    DataType dataType() override { return DataTypeId::UINT8; }
    std::shared_ptr<const ImageProperties> properties() override { return nullptr; }

private:
    VectorXu64 m_shape{1};
};

} // namespace

TEST(AdapterBases, ParallelAccessOfSeveralFrames)
{
    auto memory = ImageViewFactory::allocate({1}, DataTypeId::UINT8);  // 24
    auto uniform = ImageViewFactory::uniform({1}, DataTypeId::UINT8, nullptr); // THREAD_SAFE | PARALLEL_READ
    auto restricted = std::make_shared<AdapterImageCapabilityRestrict>(memory, ImageCapability::READ); // 8
    auto lutOnly = std::make_shared<LutImageAdapter>(memory, table(0)); // no parallel-access extension
    struct Case
    {
        std::vector<std::shared_ptr<ImageView>> frames;
        uint64_t expected;
    };
    const Case cases[] = {{{memory, memory, restricted}, 8},
                          {{memory, memory}, 24},
                          {{uniform, memory}, 8},
                          {{memory, lutOnly}, 0}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        std::shared_ptr<ImageView> adapter = std::make_shared<FramesAdapter>(std::make_shared<FixedFrames>(cases[i].frames));
        EXPECT_EQ(adapter->parallelAccess()->capabilities().value(), cases[i].expected) << "case " << i;
        EXPECT_EQ(errorMessage([&] { adapter->extension(3); }), "Extension 3 not found");
    }
}

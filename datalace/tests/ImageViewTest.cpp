#include <datalace/Exception.h>
#include <datalace/ExtensionProvider.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/LutExtension.h>
#include <datalace/MemoryImageViewImpl.h>
#include <datalace/MultiImageView.h>
#include <datalace/UniformImageViewImpl.h>
#include <datalace/UserMemoryImageViewImpl.h>
#include <datalace/Writer.h>
#include <datalace/FileImageViewImpl.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/view/AccessorImageView.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/view/ExtensionRegister.h>
#include <datalace/view/ViewOriginExtensionNode.h>

#include "ErrorMessage.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

using namespace datalace;

namespace
{

using Bytes = std::vector<uint8_t>;

// Reference model of an image: the packed bytes, first axis fastest.
struct Reference
{
    VectorXu64 shape;
    size_t elementSize;
    Bytes bytes;

    size_t offset(const VectorXu64& index) const
    {
        size_t offset = 0;
        size_t stride = 1;
        for (size_t axis = 0; axis < shape.size(); ++axis)
        {
            offset += index[axis] * stride;
            stride *= shape[axis];
        }
        return offset * elementSize;
    }

    // Visits every index of `region` in packed order.
    static void forEach(const RegionXu64& region, const std::function<void(const VectorXu64&)>& visit)
    {
        const size_t count = region.elementCount();
        VectorXu64 index = region.origin();
        for (size_t n = 0; n < count; ++n)
        {
            visit(index);
            for (size_t axis = 0; axis < index.size(); ++axis)
            {
                if (++index[axis] < region.origin()[axis] + region.size()[axis])
                    break;
                index[axis] = region.origin()[axis];
            }
        }
    }
};

Bytes randomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// A view that answers no extension, as tensors do.
class BareView : public View
{
};

} // namespace

// ---- Capability sets and extensions ---------------------------------------------------------

TEST(ViewExtensions, RegisterCastsAndTexts)
{
    EXPECT_EQ(ImageCapabilitySet(ImageCapability::MEMORY_ACCESS).value(), 8u);
    EXPECT_EQ(TensorCapabilitySet(TensorCapability::MEMORY_ACCESS).value(), 4u);
    EXPECT_FALSE(ImageCapabilitySet(ImageCapability::READ).has(ImageCapability::READ_WRITE));

    ExtensionRegister reg;
    auto first = std::make_shared<ParallelAccessExtensionImpl>(ParallelAccessCapability::THREAD_SAFE);
    reg.add(3, first);
    reg.add(3, std::make_shared<ParallelAccessExtensionImpl>(ParallelAccessCapability::PARALLEL_READ));
    reg.add(2, nullptr);
    EXPECT_TRUE(reg.has(3));
    EXPECT_EQ(reg.extensionFromId(3), first);
    EXPECT_EQ(reg.extensionFromId(2), nullptr);
    EXPECT_EQ(errorMessage([&] { reg.extensionFromId(7); }), "Extension 7 not found");

    EXPECT_EQ(ParallelAccessExtensionImpl(ParallelAccessCapabilitySet(16)).toString(), "(PARALLEL_WRITE)");
    EXPECT_EQ(ParallelAccessExtensionImpl(ParallelAccessCapabilitySet(31)).toString(),
              "(THREAD_SAFE|PARALLEL_TILE_READ|PARALLEL_TILE_WRITE|PARALLEL_READ|PARALLEL_WRITE)");
    EXPECT_EQ(ParallelAccessExtensionImpl(ParallelAccessCapabilitySet(0x40)).toString(), "()");
    EXPECT_EQ(TilingInfoExtension::INVALID_TILE_INDEX, 4294967295u);

    EXPECT_EQ(ExtensionProvider::toViewOrigin(first), nullptr);
    EXPECT_EQ(ExtensionProvider::toParallelAccess(first), first);
    EXPECT_EQ(ExtensionProvider::toTilingInfo(nullptr), nullptr);

    BareView bare;
    EXPECT_EQ(errorMessage([&] { bare.extension(2); }), "extension not supported");
    EXPECT_EQ(errorMessage([&] { bare.viewOrigin(); }), "extension not supported");
}

TEST(ViewExtensions, WhatEachViewKindReports)
{
    uint8_t block[64] = {};
    const uint16_t seven = 7;
    struct Case
    {
        const char* name;
        std::shared_ptr<ImageView> view;
        uint64_t capabilities;
        uint64_t parallel;
        const char* originName;
        ViewDataOrigin origin;
    };
    const Case cases[] = {
        {"memory", ImageViewFactory::allocate({4, 4}, DataTypeId::UINT8), 15, 24, "Memory Image",
         ViewDataOrigin::CPU_MEMORY},
        {"user memory", ImageViewFactory::fromBuffer({4, 4}, DataTypeId::UINT8, block, sizeof(block)), 15, 24,
         "UserMemory Image", ViewDataOrigin::CPU_MEMORY},
        {"uniform", ImageViewFactory::uniform({4, 4}, DataTypeId::UINT16, const_cast<uint16_t*>(&seven)), 5, 9,
         "Uniform image", ViewDataOrigin::GENERATED},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.view->capabilities().value(), c.capabilities) << c.name;
        EXPECT_EQ(c.view->parallelAccess()->capabilities().value(), c.parallel) << c.name;
        EXPECT_EQ(ParallelAccessExtensionImpl::getCapabilitiesFromImage(c.view).value(), c.parallel) << c.name;
        EXPECT_EQ(c.view->viewOrigin()->displayName(), c.originName) << c.name;
        EXPECT_EQ(c.view->viewOrigin()->dataOrigin(), c.origin) << c.name;
        EXPECT_EQ(c.view->viewOrigin()->toString(), "parent count: 0, origin: " +
                                                        std::string(c.origin == ViewDataOrigin::GENERATED
                                                                        ? "GENERATED"
                                                                        : "CPU_MEMORY"))
            << c.name;
        EXPECT_EQ(errorMessage([&] { c.view->extension(5); }), "Extension 5 not found") << c.name;
        EXPECT_EQ(c.view->extension<ViewOriginExtension>(), c.view->viewOrigin()) << c.name;
        EXPECT_EQ(errorMessage([&] { c.view->extension<LutExtension>(); }), "Extension 6 not found") << c.name;
        EXPECT_EQ(errorMessage([&] { c.view->tilingInfo(); }), "Extension 1 not found") << c.name;
    }
    EXPECT_EQ(cases[0].view->toString(), "(READ|WRITE|RESHAPE|MEMORY_ACCESS): type=" +
                                             DataType(DataTypeId::UINT8).toString() + ", shape=(4, 4)");
}

// ---- Writable views: write a region, read it back -------------------------------------------

TEST(ImageViews, RegionsRoundTripAcrossTypesAndShapes)
{
    const DataTypeId types[] = {DataTypeId::UINT8, DataTypeId::INT16, DataTypeId::FLOAT, DataTypeId::DOUBLE,
                                DataTypeId::VEC3_UINT8};
    const VectorXu64 shapes[] = {{7}, {5, 3}, {4, 3, 2}, {3, 2, 2, 2}};
    unsigned seed = 1;
    for (DataTypeId type : types)
        for (const VectorXu64& shape : shapes)
            for (const std::string kind : {"memory", "user memory", "disk", "accessor"})
            {
                const size_t elementSize = DataType(type).byteCount();
                Reference ref{shape, elementSize, Bytes(Indexer(shape, DataType(type)).elementCount() * elementSize, 0)};
                Bytes userBlock(ref.bytes.size() + 8, 0);
                std::shared_ptr<ImageView> view;
                if (kind == "memory")
                    view = ImageViewFactory::allocate(shape, type);
                else if (kind == "user memory")
                    view = ImageViewFactory::fromBuffer(shape, type, userBlock.data(), userBlock.size());
                else if (kind == "disk")
                    view = ImageViewFactory::createOnDisk(shape, type);
                else
                    // Bytes behind a random access without memory access: transfers run by runs.
                    view = ImageViewFactory::fromRandomAccess(
                        RandomAccessFactory::fromStream(
                            StreamAccessFactory::fromRandomAccess(RandomAccessFactory::allocate(ref.bytes.size()))),
                        shape, type);
                // A region at the far edge of every axis, one at the origin, and the whole image.
                VectorXu64 edgeOrigin(shape.size());
                VectorXu64 edgeSize(shape.size());
                for (size_t axis = 0; axis < shape.size(); ++axis)
                {
                    edgeSize[axis] = std::max<uint64_t>(1, shape[axis] / 2);
                    edgeOrigin[axis] = shape[axis] - edgeSize[axis];
                }
                const RegionXu64 regions[] = {RegionXu64(edgeOrigin, edgeSize),
                                              RegionXu64(VectorXu64::createUniform(shape.size(), 0),
                                                         VectorXu64::createUniform(shape.size(), 1)),
                                              RegionXu64::createFullRegion(shape)};
                for (const RegionXu64& region : regions)
                {
                    const Bytes block = randomBytes(region.elementCount() * elementSize, seed++);
                    view->writeRegion(region, block.data());
                    size_t n = 0;
                    Reference::forEach(region, [&](const VectorXu64& index) {
                        std::memcpy(ref.bytes.data() + ref.offset(index), block.data() + n++ * elementSize,
                                    elementSize);
                    });
                    Bytes back(block.size(), 0xEE);
                    view->readRegion(region, back.data());
                    EXPECT_EQ(back, block) << kind << " " << shape.toString() << " " << region.toString();
                    Bytes whole(ref.bytes.size());
                    view->readRegion(RegionXu64::createFullRegion(shape), whole.data());
                    ASSERT_EQ(whole, ref.bytes) << kind << " " << shape.toString() << " " << region.toString();
                }
                Bytes one(elementSize);
                view->read(edgeOrigin, one.data());
                EXPECT_EQ(0, std::memcmp(one.data(), ref.bytes.data() + ref.offset(edgeOrigin), elementSize));
                if (kind == "user memory")
                {
                    EXPECT_TRUE(std::equal(ref.bytes.begin(), ref.bytes.end(), userBlock.begin()))
                        << "writes land in the caller's buffer";
                }
            }
}

TEST(ImageViews, UniformViewReadsItsValueAndRefusesWrites)
{
    const uint16_t value = 0xBEEF;
    auto view = ImageViewFactory::uniform({3, 4}, DataTypeId::UINT16, const_cast<uint16_t*>(&value));
    std::vector<uint16_t> six(6, 0);
    view->readRegion(RegionXu64({1, 1}, {2, 3}), six.data());
    EXPECT_EQ(six, std::vector<uint16_t>(6, 0xBEEF));
    uint16_t one = 0;
    view->read({100, 100}, &one);
    EXPECT_EQ(one, 0xBEEF) << "the index is not looked at";
    for (const auto& [name, call] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"writeRegion", [&] { view->write({0, 0}, &value); }},
             {"writeRegion", [&] { view->writeRegion(RegionXu64({0, 0}, {1, 1}), &value); }},
             {"setProperties", [&] { view->setProperties(view->properties()); }},
             {"setMetadata", [&] { view->setMetadata(nullptr); }},
             {"indexer", [&] { view->indexer(); }},
             {"buffer", [&] { view->buffer(); }},
             {"bufferReadOnly", [&] { view->bufferReadOnly(); }},
             {"indexer", [&] { view->bufferSize(); }}})
        EXPECT_EQ(errorMessage(call), name);
    EXPECT_EQ(errorMessage([&] { view->setAlpha(true); }), "'HasAlpha' cannot be set without WRITE capability");
    view->reshape({2}, DataTypeId::UINT32);
    uint32_t zero = 1;
    view->read({0}, &zero);
    EXPECT_EQ(zero, 0u) << "a reshape drops the value";
    auto empty = ImageViewFactory::uniform({2}, DataTypeId::UINT8, nullptr);
    uint8_t byte = 9;
    empty->read({0}, &byte);
    EXPECT_EQ(byte, 0);
}

TEST(ImageViews, MemoryViewIndexesReshapesAndChecks)
{
    auto view = ImageViewFactory::allocate({2, 3}, DataTypeId::UINT16);
    EXPECT_EQ(view->bufferSize(), 12u);
    EXPECT_EQ(view->indexer().byteOffset({1, 2}), 10u);
    EXPECT_EQ(ImageViewFactory::allocate({}, DataTypeId::UINT8)->bufferSize(), 1u);
    EXPECT_EQ(ImageViewFactory::allocate({4, 0}, DataTypeId::UINT8)->bufferSize(), 0u);

    auto square = ImageViewFactory::allocate({4, 4}, DataTypeId::UINT8);
    std::iota(static_cast<uint8_t*>(square->buffer()), static_cast<uint8_t*>(square->buffer()) + 16, 1);
    uint8_t out = 0;
    EXPECT_EQ(errorMessage([&] { square->read({4, 4}, &out); }), "Index is invalid or out of range");
    EXPECT_EQ(errorMessage([&] { square->read({0, 0, 0}, &out); }), "Index is invalid or out of range");
    EXPECT_EQ(errorMessage([&] { square->read({4, 0}, &out); }), "Invalid index (4, 0)");
    uint8_t region[8];
    EXPECT_EQ(errorMessage([&] { square->readRegion(RegionXu64({2, 0}, {3, 1}), region); }),
              "Requested region is out of range");
    EXPECT_EQ(errorMessage([&] { square->writeRegion(RegionXu64({0, 3}, {1, 2}), region); }),
              "Written region is out of range");
    EXPECT_EQ(errorMessage([&] { square->readRegion(RegionXu64({0}, {1}), region); }),
              "Region doesn't have compatible dimension");
    EXPECT_EQ(errorMessage([&] { square->setProperties(nullptr); }), "Properties cannot be null.");

    auto metadata = MetadataNodeFactory::create("root", nullptr);
    square->setMetadata(metadata);
    metadata->addChild(MetadataNodeFactory::create("later", nullptr));
    EXPECT_EQ(square->metadata()->childCount(), 0u) << "a copy was stored";
    square->setSpatialUnit("mm");
    EXPECT_EQ(square->spatialUnit(), "mm");

    square->reshape({2, 8}, DataTypeId::UINT8);
    EXPECT_EQ(static_cast<const uint8_t*>(square->bufferReadOnly())[15], 16);
    EXPECT_EQ(square->spatialUnit(), ImageProperties::fromDataType(DataTypeId::UINT8)->calibration().unit())
        << "properties reset";
    EXPECT_NE(square->metadata(), nullptr) << "metadata survives";
    square->reshape({4, 8}, DataTypeId::UINT8);
    EXPECT_EQ(square->bufferSize(), 32u);
    EXPECT_EQ(static_cast<const uint8_t*>(square->bufferReadOnly())[31], 0);
    square->reshape({2, 2}, DataTypeId::UINT8);
    EXPECT_EQ(static_cast<const uint8_t*>(square->bufferReadOnly())[3], 4);
}

TEST(ImageViews, UserMemoryViewBorrowsTheCallersBuffer)
{
    Bytes block(20, 0);
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::fromBuffer({4, 4}, DataTypeId::UINT8, block.data(), 15); }),
              "Given buffer is too small. Given size and datatype require a buffer of size 16 and given buffer has "
              "size 15");
    EXPECT_EQ(errorMessage([] { ImageViewFactory::fromBuffer({4, 4}, DataTypeId::UINT8, nullptr, 15); }),
              "Null buffer specified");
    {
        auto view = ImageViewFactory::fromBuffer({4, 4}, DataTypeId::UINT8, block.data(), block.size());
        EXPECT_EQ(view->bufferSize(), 20u);
        view->reshape({5, 4}, DataTypeId::UINT8);
        EXPECT_EQ(errorMessage([&] { view->reshape({3, 4}, DataTypeId::UINT16); }),
                  "The underlying buffer is not big enough to reshape that view");
        EXPECT_EQ(view->shape(), (VectorXu64{5, 4}));
        const uint8_t nine = 9;
        view->write({4, 3}, &nine);
        EXPECT_EQ(block[19], 9);
        block[0] = 5;
        uint8_t first = 0;
        view->read({0, 0}, &first);
        EXPECT_EQ(first, 5);
        EXPECT_EQ(errorMessage([&] { view->read({5, 4}, &first); }), "index invalid or out of range");
        view->reshape({2, 5}, DataTypeId::UINT16);
        uint16_t wide = 0;
        view->read({1, 4}, &wide);
        EXPECT_EQ(wide, 9u << 8);
    }
    EXPECT_EQ(block[19], 9) << "the buffer outlives the view";
}

TEST(ImageViews, FactoryCopiesAndProperties)
{
    const float half = 0.5f;
    auto uniform = ImageViewFactory::uniform({3, 2}, DataTypeId::FLOAT, const_cast<float*>(&half));
    auto copy = ImageViewFactory::copyInMemory(uniform);
    ASSERT_TRUE(std::dynamic_pointer_cast<MemoryImageViewImpl>(copy));
    EXPECT_EQ(copy->shape(), (VectorXu64{3, 2}));
    const auto* values = static_cast<const float*>(copy->bufferReadOnly());
    EXPECT_EQ(std::vector<float>(values, values + 6), std::vector<float>(6, 0.5f));
    EXPECT_EQ(ImageViewFactory::copyInMemory(copy), copy) << "memory access: no copy";
    EXPECT_EQ(errorMessage([] { ImageViewFactory::copyInMemory(nullptr); }), "Input image cannot be null");

    auto wrongProperties = ImageProperties::fromDataType(DataTypeId::VEC3_UINT8);
    if (!wrongProperties->isCompatibleWith({4, 4}, DataTypeId::UINT8))
    {
        EXPECT_EQ(errorMessage([&] { ImageViewFactory::allocate({4, 4}, DataTypeId::UINT8, wrongProperties, nullptr); }),
                  "Properties are not compatible with given shape and type");
        EXPECT_EQ(errorMessage([&] { ImageViewFactory::uniform({4, 4}, DataTypeId::UINT8, nullptr, wrongProperties,
                                                               nullptr); }),
                  "Properties are not valid");
    }

    // Memory to memory through differing layouts: the copier reorders the elements.
    auto src = ImageViewFactory::allocate({3, 2}, DataTypeId::INT32);
    std::iota(static_cast<int32_t*>(src->buffer()), static_cast<int32_t*>(src->buffer()) + 6, 10);
    auto dest = ImageViewFactory::allocate({1}, DataTypeId::UINT8);
    ViewTools::copy(src, dest);
    EXPECT_EQ(dest->shape(), src->shape());
    EXPECT_EQ(0, std::memcmp(dest->bufferReadOnly(), src->bufferReadOnly(), 24));
    EXPECT_EQ(errorMessage([&] { ViewTools::copy(src, uniform); }),
              "The destination ImageView does not have the WRITE capability");
}

// ---- Origins --------------------------------------------------------------------------------

namespace
{

// A view derived from others, as adapters are.
class DerivedView : public View
{
public:
    DerivedView(const std::string& name, std::vector<std::shared_ptr<View>> parents)
        : m_node(std::make_shared<ViewOriginExtensionNode>(name))
    {
        for (auto& parent : parents)
            m_node->addViewParent(parent);
    }
    std::shared_ptr<Extension> extension(size_t id) override
    {
        if (id == ViewOriginExtension::EXTENSION_ID)
            return m_node;
        return View::extension(id);
    }
    ViewOriginExtensionNode& node() { return *m_node; }

private:
    std::shared_ptr<ViewOriginExtensionNode> m_node;
};

} // namespace

TEST(ViewOrigins, GraphOfDerivedViews)
{
    auto memory = ImageViewFactory::allocate({2}, DataTypeId::UINT8);
    auto other = ImageViewFactory::allocate({2}, DataTypeId::UINT8);
    auto uniform = ImageViewFactory::uniform({2}, DataTypeId::UINT8, nullptr);
    auto bare = std::make_shared<BareView>();

    ViewOriginExtensionNode single("Region", memory);
    EXPECT_EQ(single.parent(0)->uid(), memory->viewOrigin()->uid());
    EXPECT_EQ(single.toString(), "parent count: 1, origin: CPU_MEMORY");
    EXPECT_EQ(errorMessage([&] { single.parent(1); }), "index out of range");

    auto mixed = std::make_shared<DerivedView>("MultiImage", std::vector<std::shared_ptr<View>>{memory, uniform});
    EXPECT_EQ(mixed->viewOrigin()->dataOrigin(), ViewDataOrigin::COMPOSITE);
    mixed->node().removeParent(1);
    EXPECT_EQ(mixed->viewOrigin()->dataOrigin(), ViewDataOrigin::CPU_MEMORY);
    mixed->node().removeParent(0);
    EXPECT_EQ(mixed->viewOrigin()->dataOrigin(), ViewDataOrigin::UNKNOWN);
    EXPECT_EQ(errorMessage([&] { mixed->node().removeParent(0); }), "Idx is out of bounds");

    auto overMemory = std::make_shared<DerivedView>("Region", std::vector<std::shared_ptr<View>>{memory});
    auto overOverMemory = std::make_shared<DerivedView>("Flip", std::vector<std::shared_ptr<View>>{overMemory});
    auto siblings = std::make_shared<DerivedView>("SubSample", std::vector<std::shared_ptr<View>>{memory});
    auto missing = std::make_shared<DerivedView>("Proxy", std::vector<std::shared_ptr<View>>{bare, memory});
    EXPECT_EQ(missing->viewOrigin()->parent(0)->displayName(), "Missing");
    EXPECT_EQ(missing->viewOrigin()->parent(0)->dataOrigin(), ViewDataOrigin::UNKNOWN);

    struct Case
    {
        std::shared_ptr<View> a;
        std::shared_ptr<View> b;
        CommonAncestorStatus expected;
    };
    {
    const Case cases[] = {
        {memory, memory, CommonAncestorStatus::SHARE_ANCESTOR},
        {memory, other, CommonAncestorStatus::SHARE_NO_ANCESTOR},
        {overOverMemory, siblings, CommonAncestorStatus::SHARE_ANCESTOR},
        {overOverMemory, other, CommonAncestorStatus::SHARE_NO_ANCESTOR},
        {bare, other, CommonAncestorStatus::UNDETERMINED},
        {missing, siblings, CommonAncestorStatus::UNDETERMINED}, // shares only behind the placeholder
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(DependencyGraph::hasCommonAncestor(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
    }

    // Releasing the sources keeps the derived view's graph.
    const uint64_t memoryId = memory->viewOrigin()->uid();
    std::weak_ptr<ImageView> gone = memory;
    memory.reset();
    single = ViewOriginExtensionNode();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(overOverMemory->viewOrigin()->parent(0)->parent(0)->uid(), memoryId);
    EXPECT_EQ(DependencyGraph::hasCommonAncestor(overOverMemory, siblings), CommonAncestorStatus::SHARE_ANCESTOR);
}

// ---- Interface defaults and texts -----------------------------------------------------------

TEST(ViewInterfaces, DefaultsAndTexts)
{
    struct Frames : MultiImageView
    {
        MultiImageCapabilitySet capabilities() const override { return MultiImageCapabilitySet(m_caps); }
        size_t frameCount() const override { return 3; }
        uint64_t m_caps = 3;
    };
    Frames frames;
    EXPECT_EQ(frames.toString(), "(READ|WRITE): frameCount=3");
    frames.m_caps = 7;
    EXPECT_EQ(frames.toString(), "(): frameCount=3");
    EXPECT_EQ(errorMessage([&] { frames.addFrame(nullptr); }), "addFrame");

    struct Levels : LodImageView
    {
        const Vector<int64_t, 2>& range() const override { return m_range; }
        std::shared_ptr<ImageView> level(size_t) override { return nullptr; }
        Vector<int64_t, 2> m_range{2, 5};
    };
    EXPECT_EQ(Levels().toString(), "range=(2, 5)");

    struct Named : Writer
    {
        void writeAll() override {}
        void writeInit() override {}
        void writeData() override {}
        void writeFinish() override {}
        std::string name() const override { return "raw"; }
        std::string version() const override { return ""; }
        void setOption(const std::string&, std::shared_ptr<VariantDataValue>) override {}
    };
    EXPECT_EQ(Named().toString(), "name=raw, version=");

    struct ReadOnly : ImageView
    {
        ImageCapabilitySet capabilities() const override { return ImageCapability::READ; }
        const VectorXu64& shape() override { return m_shape; }
        DataType dataType() override { return DataTypeId::UINT16; }
        std::shared_ptr<const ImageProperties> properties() override { return m_properties; }
        VectorXu64 m_shape{3, 4};
        std::shared_ptr<ImageProperties> m_properties = ImageProperties::fromDataType(DataTypeId::UINT16);
    };
    ReadOnly image;
    uint16_t sample = 0;
    EXPECT_EQ(errorMessage([&] { image.read({0, 0}, &sample); }), "readRegion");
    EXPECT_EQ(errorMessage([&] { image.write({0, 0}, &sample); }), "writeRegion");
    EXPECT_EQ(errorMessage([&] { image.bufferSize(); }), "indexer");
    EXPECT_EQ(errorMessage([&] { image.metadata(); }), "metadata");
    const bool alpha = image.hasAlpha();
    EXPECT_EQ(errorMessage([&] { image.setAlpha(!alpha); }), "'HasAlpha' cannot be set without WRITE capability");
    EXPECT_EQ(image.hasAlpha(), alpha);
    EXPECT_EQ(image.toString(), "(READ): type=" + DataType(DataTypeId::UINT16).toString() + ", shape=(3, 4)");
    EXPECT_EQ(errorMessage([&] { image.parallelAccess(); }), "extension not supported");
}

// ---- File-backed and accessor views ----------------------------------------------------------

TEST(FileImageView, ScratchFilesAreOwnedAndPrivate)
{
    namespace fs = boost::filesystem;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("datalace-views-%%%%-%%%%");
    fs::create_directories(dir);
    std::string path;
    {
        auto view = ImageViewFactory::createOnDisk(dir.string(), {100, 100, 100}, DataTypeId::UINT8);
        auto file = std::dynamic_pointer_cast<FileImageViewImpl>(view);
        ASSERT_TRUE(file);
        path = file->filePath();
        EXPECT_EQ(fs::file_size(path), 1000000u);
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.size(), 19u);
        EXPECT_EQ(fs::status(path).permissions(), fs::owner_read | fs::owner_write) << "mode 0600";
        EXPECT_EQ(view->capabilities().value(), 7u);
        EXPECT_EQ(view->viewOrigin()->displayName(), "Disk Image");
        EXPECT_EQ(view->viewOrigin()->dataOrigin(), ViewDataOrigin::DRIVE);
        EXPECT_EQ(errorMessage([&] { view->extension(2); }), "extension not supported");
        EXPECT_EQ(errorMessage([&] { view->buffer(); }), "buffer");
        uint8_t byte = 1;
        view->read({99, 99, 99}, &byte);
        EXPECT_EQ(byte, 0);

        auto other = ImageViewFactory::createOnDisk(dir.string(), {2}, DataTypeId::UINT8);
        EXPECT_NE(std::dynamic_pointer_cast<FileImageViewImpl>(other)->filePath(), path);
    }
    EXPECT_FALSE(fs::exists(path)) << "removed with the view";

    EXPECT_EQ(errorMessage([&] { ImageViewFactory::createOnDisk((dir / "missing").string(), {2}, DataTypeId::UINT8); }),
              "Given directory path does not exist");
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::createOnDisk(dir.string(), {2, 0}, DataTypeId::UINT8); }),
              "Invalid index (1, 18446744073709551615)");
    EXPECT_TRUE(fs::is_empty(dir)) << "a failed creation leaves no file";

    // The scratch file is a regular file of its own; it grows with the image, never shrinks.
    auto view = ImageViewFactory::createOnDisk(dir.string(), {4, 4}, DataTypeId::UINT8);
    auto file = std::dynamic_pointer_cast<FileImageViewImpl>(view);
    EXPECT_FALSE(fs::is_symlink(file->filePath()));
    view->reshape({8, 8}, DataTypeId::UINT8);
    EXPECT_EQ(fs::file_size(file->filePath()), 64u);
    view->reshape({2, 2}, DataTypeId::UINT8);
    EXPECT_EQ(fs::file_size(file->filePath()), 64u) << "never shrunk";
    const std::string kept = file->filePath();
    fs::remove(kept);
    file.reset();
    view.reset();
    EXPECT_FALSE(fs::exists(kept)) << "a file removed by someone else is no error";

    auto memory = ImageViewFactory::allocate({3, 2}, DataTypeId::INT16);
    std::iota(static_cast<int16_t*>(memory->buffer()), static_cast<int16_t*>(memory->buffer()) + 6, -3);
    memory->setSpatialUnit("um");
    auto disk = ImageViewFactory::copyOnDisk(memory, dir.string());
    auto back = ImageViewFactory::copyInMemory(disk);
    EXPECT_NE(back, disk);
    EXPECT_EQ(0, std::memcmp(back->bufferReadOnly(), memory->bufferReadOnly(), 12));
    EXPECT_EQ(back->spatialUnit(), "um");
    disk.reset();
    back.reset();
    fs::remove_all(dir);
}

TEST(AccessorImageView, LayoutsCapabilitiesAndChecks)
{
    Bytes bytes = {0, 1, 2, 3, 4, 5};
    auto memory = RandomAccessFactory::fromBuffer(bytes.data(), bytes.size());
    auto cView = ImageViewFactory::fromRandomAccess(memory, MemoryLayout::C, {2, 3}, DataTypeId::UINT8);
    uint8_t byte = 0;
    cView->read({1, 0}, &byte);
    EXPECT_EQ(byte, 3);
    cView->read({0, 1}, &byte);
    EXPECT_EQ(byte, 1);
    Bytes block(6);
    cView->readRegion(RegionXu64::createFullRegion({2, 3}), block.data());
    EXPECT_EQ(block, (Bytes{0, 3, 1, 4, 2, 5}));
    auto fView = ImageViewFactory::fromRandomAccess(memory, {2, 3}, DataTypeId::UINT8);
    fView->readRegion(RegionXu64::createFullRegion({2, 3}), block.data());
    EXPECT_EQ(block, bytes);
    EXPECT_EQ(cView->capabilities().value(), 11u);
    EXPECT_EQ(cView->buffer(), bytes.data());
    EXPECT_EQ(errorMessage([&] { cView->read({2, 3}, &byte); }), "Index has invalid dimension");
    EXPECT_EQ(errorMessage([&] { cView->write({2, 3}, &byte); }), "Invalid index (2, 3)");
    EXPECT_EQ(errorMessage([&] { cView->write({3, 4}, &byte); }), "Index is invalid or out of range");
    EXPECT_EQ(errorMessage([&] { cView->reshape({6}, DataTypeId::UINT8); }), "reshape");
    EXPECT_EQ(cView->viewOrigin()->displayName(), "Accessor Image");
    auto node = MetadataNodeFactory::create("m", nullptr);
    cView->setMetadata(node);
    node->addChild(MetadataNodeFactory::create("late", nullptr));
    EXPECT_EQ(cView->metadata()->childCount(), 1u) << "shared with the caller";

    const Bytes three(3);
    auto small = RandomAccessFactory::allocate(3);
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::fromRandomAccess(small, {2, 2}, DataTypeId::UINT8); }),
              "accessor is too small for required ImageView");
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::fromRandomAccess(RandomAccessFactory::allocate(4), {2, 2},
                                                                     DataTypeId::UINT16); }),
              "accessor is too small for required ImageView");
    EXPECT_EQ(errorMessage([] { ImageViewFactory::fromRandomAccess(nullptr, {2}, DataTypeId::UINT8); }),
              "Input accessor cannot be null");
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::fromRandomAccess(RandomAccessFactory::allocate(8),
                                                                     MemoryLayout::UNKNOWN, {2}, DataTypeId::UINT8); }),
              "Unsupported memory layout");

    // A read-only accessor: a read-only image.
    auto readOnly = ImageViewFactory::fromRandomAccess(RandomAccessFactory::extractRegion(memory, 0), {6},
                                                       DataTypeId::UINT8);
    EXPECT_EQ(readOnly->capabilities().value(), 1u);
    EXPECT_EQ(errorMessage([&] { readOnly->write({0}, &byte); }), "writeRegion");
    EXPECT_EQ(errorMessage([&] { readOnly->buffer(); }), "buffer");
    EXPECT_EQ(errorMessage([&] { ImageViewFactory::copyInMemory(readOnly)->bufferSize(); }), "no error");
}

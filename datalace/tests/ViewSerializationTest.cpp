#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/RandomAccessFactory.h>
#include <datalace/Serialization.h>
#include <datalace/StreamAccessFactory.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>

#include "ErrorMessage.h"
#include "SerializedBytes.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace datalace;
using namespace datalace_test;

namespace
{

Bytes tail(const Bytes& bytes, size_t count)
{
    return Bytes(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

// The bytes of a view whose only metadata is `root`, after the fixed part before it.
Bytes metadataBytes(const std::shared_ptr<MetadataNode>& root)
{
    auto view = ImageViewFactory::allocate({1}, DataTypeId::UINT8, nullptr, root);
    const Bytes all = written([&](Stream s) { Serialization::encodeImageView(view, s); });
    const size_t before = 12 + 28 + 8 + 8 + 280; // header, shape of one axis, type, properties
    return Bytes(all.begin() + before, all.end() - 9); // without the one-sample block
}

bool sameTree(const std::shared_ptr<const MetadataNode>& a, const std::shared_ptr<const MetadataNode>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a->key() != b->key() || a->childCount() != b->childCount())
        return false;
    const auto va = a->value();
    const auto vb = b->value();
    if (!va || !vb)
    {
        if (va || vb)
            return false;
    }
    else if (va->type() != vb->type() || va->count() != vb->count())
        return false;
    for (auto ia = a->begin(), ib = b->begin(); ia != a->end(); ++ia, ++ib)
        if (!sameTree(*ia, *ib))
            return false;
    return true;
}

} // namespace

TEST(ImageViewSerialization, ExactBytesOfASmallImage)
{
    auto view = ImageViewFactory::allocate({2, 2}, DataTypeId::UINT8);
    const uint8_t samples[4] = {1, 2, 3, 4};
    view->writeRegion(RegionXu64::createFullRegion({2, 2}), samples);
    const Bytes bytes = written([&](Stream s) { Serialization::encodeImageView(view, s); });
    ASSERT_EQ(bytes.size(), 364u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), hex("44 54 58 20 00 01 00 02 49 4D 41 47"));
    EXPECT_EQ(tail(bytes, 20), hex("00 00 00 00 4E 4D 45 54 00 00 00 00 00 00 00 04 01 02 03 04"));

    auto wide = ImageViewFactory::allocate({1}, DataTypeId::UINT16);
    const uint16_t first = 0x0102;
    wide->write({0}, &first);
    EXPECT_EQ(tail(written([&](Stream s) { Serialization::encodeImageView(wide, s); }), 10),
              hex("00 00 00 00 00 00 00 02 02 01"))
        << "samples keep the host's byte order";
}

TEST(ImageViewSerialization, ViewsRoundTripWithPropertiesAndMetadata)
{
    auto root = MetadataNodeFactory::create("root", nullptr);
    const int32_t five = 5;
    root->addChild(MetadataNodeFactory::create("b", VariantDataValueFactory::create(&five, 1)));
    root->addChild(MetadataNodeFactory::create("a", VariantDataValueFactory::create("abc")));
    const double pair[2] = {1.5, -2.5};
    auto nested = MetadataNodeFactory::create("c", VariantDataValueFactory::create(pair, 2));
    nested->addChild(MetadataNodeFactory::create("deep", nullptr));
    root->addChild(nested);

    auto image = ImageViewFactory::allocate({5, 4, 3}, DataTypeId::FLOAT, nullptr, root);
    for (size_t i = 0; i < 60; ++i)
        static_cast<float*>(image->buffer())[i] = 0.25f * static_cast<float>(i) - 3.0f;
    image->setSpatialOrigin(Vector3d{1, 2, 3});
    image->setSpatialSpacing(Vector3d{0.5, 0.5, 2});
    image->setSpatialUnit("mm");
    image->setValueRange(Vector2d{-3, 12});
    image->setAlpha(true);

    // A view without memory access is written through readRegion the same way.
    auto uniformValue = 7.0;
    auto uniform = ImageViewFactory::uniform({3, 3}, DataTypeId::DOUBLE, &uniformValue);

    auto stream = StreamAccessFactory::allocate(0);
    Serialization::encodeImageView(image, stream);
    Serialization::encodeImageView(uniform, stream);
    stream->seek(0, SeekOrigin::BEGIN);
    auto back = Serialization::decodeImageView(stream);
    auto backUniform = Serialization::decodeImageView(stream);
    EXPECT_TRUE(stream->eof());

    EXPECT_EQ(back->shape(), image->shape());
    EXPECT_EQ(back->dataType(), image->dataType());
    EXPECT_EQ(0, std::memcmp(back->bufferReadOnly(), image->bufferReadOnly(), 240));
    EXPECT_EQ(back->spatialOrigin(), (Vector3d{1, 2, 3}));
    EXPECT_EQ(back->spatialSpacing(), (Vector3d{0.5, 0.5, 2}));
    EXPECT_EQ(back->spatialUnit(), "mm");
    EXPECT_EQ(back->valueRange(), (Vector2d{-3, 12}));
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_EQ(back->spatialDirections().toString(), image->spatialDirections().toString());
    EXPECT_TRUE(sameTree(back->metadata(), image->metadata()));
    EXPECT_EQ(std::string(static_cast<const char* const*>(
                  (*(back->metadata()->begin()))->value()->raw())[0]),
              "abc")
        << "children in ascending key order";
    EXPECT_EQ(static_cast<const double*>(backUniform->bufferReadOnly())[8], 7.0);
    EXPECT_EQ(backUniform->metadata(), nullptr);
}

TEST(ImageViewSerialization, MetadataAndValueRecords)
{
    EXPECT_EQ(metadataBytes(MetadataNodeFactory::create("a", nullptr)),
              hex("00 00 00 00 4D 45 54 41 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 01 61 "
                  "00 00 00 00 4E 56 41 52 00 00 00 00 00 00 00 00"));
    const int32_t five = 5;
    const Bytes intNode = metadataBytes(MetadataNodeFactory::create("a", VariantDataValueFactory::create(&five, 1)));
    EXPECT_EQ(Bytes(intNode.begin() + 25, intNode.end() - 8),
              hex("00 00 00 00 56 41 52 49 00 00 00 00 00 02 01 20 00 00 00 00 00 00 00 01 "
                  "00 00 00 00 00 00 00 04 05 00 00 00"));
    const Bytes stringNode = metadataBytes(MetadataNodeFactory::create("a", VariantDataValueFactory::create("abc")));
    EXPECT_EQ(stringNode.size() - 25 - 8, 43u);

    auto twins = MetadataNodeFactory::create("r", nullptr);
    twins->addChild(MetadataNodeFactory::create("b", nullptr));
    twins->addChild(MetadataNodeFactory::create("a", nullptr));
    const Bytes ordered = metadataBytes(twins);
    EXPECT_EQ(ordered[25 + 8 + 8 + 8 + 16], 'a') << "the first child written is a";
}

// A numeric value is scalar. A value record whose type has no component, or several, is
// refused: its bytes are not count scalars of the bit depth.
TEST(ImageViewSerialization, ValueRecordsOfOtherThanOneComponentAreRefused)
{
    const int32_t values[2] = {5, 6};
    auto node = MetadataNodeFactory::create("a", VariantDataValueFactory::create(values, 2));
    auto view = ImageViewFactory::allocate({1}, DataTypeId::UINT8, nullptr, node);
    const Bytes bytes = written([&](Stream s) { Serialization::encodeImageView(view, s); });
    // After the fixed part (336) and the node's tag and key (25): flag, type, count, then the
    // typed array of 8 bytes.
    const size_t record = 336 + 25;
    ASSERT_EQ(Bytes(bytes.begin() + record, bytes.begin() + record + 24),
              hex("00 00 00 00 56 41 52 49 00 00 00 00 00 02 01 20 00 00 00 00 00 00 00 02"));
    struct Case
    {
        uint8_t components;
        uint8_t arrayBytes; // what the type and count call for
    };
    for (const Case& c : {Case{0, 2}, Case{2, 16}, Case{3, 24}})
    {
        Bytes lying(bytes.begin(), bytes.begin() + record + 32);
        lying[record + 14] = c.components;
        lying[record + 31] = c.arrayBytes;
        lying.insert(lying.end(), c.arrayBytes, 0x11);
        lying.insert(lying.end(), bytes.begin() + record + 40, bytes.end());
        EXPECT_EQ(errorMessage([&] { Serialization::decodeImageView(holding(lying)); }),
                  "VariantDataValue type not handled")
            << int(c.components) << " components";
    }
}

TEST(ImageViewSerialization, MalformedStreamsFailCleanly)
{
    auto view = ImageViewFactory::allocate({3, 2}, DataTypeId::INT16);
    auto root = MetadataNodeFactory::create("root", VariantDataValueFactory::create("text"));
    root->addChild(MetadataNodeFactory::create("child", VariantDataValueFactory::create(2.0)));
    view->setMetadata(root);
    const Bytes bytes = written([&](Stream s) { Serialization::encodeImageView(view, s); });
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(errorMessage([&] { Serialization::decodeImageView(holding(prefix)); }), "no error")
            << "cut at " << length;
    }

    EXPECT_EQ(errorMessage([] { Serialization::decodeImageView(holding(hex("44 54 58 20 00 01 00 02 44 41 54 46"))); }),
              "Decoded object (1145132102) has not expected Object identifier (1229799751)");

    // A chain of nested nodes deeper than the ceiling is refused.
    auto deep = MetadataNodeFactory::create("n", nullptr);
    auto top = deep;
    for (size_t i = 0; i < Serialization::MAX_METADATA_DEPTH + 4; ++i)
    {
        auto child = MetadataNodeFactory::create("n", nullptr);
        deep->addChild(child);
        deep = child;
    }
    auto deepView = ImageViewFactory::allocate({1}, DataTypeId::UINT8, nullptr, top);
    const Bytes deepBytes = written([&](Stream s) { Serialization::encodeImageView(deepView, s); });
    EXPECT_EQ(errorMessage([&] { Serialization::decodeImageView(holding(deepBytes)); }),
              "Metadata tree is nested too deeply");

    // A wrong tag where a node must be.
    Bytes badTag = written([&](Stream s) { Serialization::encodeImageView(ImageViewFactory::allocate({1}, DataTypeId::UINT8), s); });
    badTag[12 + 36 + 8 + 280 + 7] = 'X';
    EXPECT_EQ(errorMessage([&] { Serialization::decodeImageView(holding(badTag)); }),
              "Decoding issue - Expected tag not found");

}

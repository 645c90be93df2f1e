#include <datalace/Exception.h>
#include <datalace/ImageType.h>

#include "ErrorMessage.h"

#include <gtest/gtest.h>

using namespace datalace;

namespace
{

using D = ImageDimension;

} // namespace

TEST(ImageType, ConstantsAndTheirNames)
{
    struct Row
    {
        ImageType type;
        uint64_t value;
        const char* name;
    };
    const Row rows[] = {
        {ImageTypeId::UNKNOWN, 0, "UNKNOWN"},
        {ImageTypeId::IMAGE, 3, "IMAGE"},
        {ImageTypeId::VOLUME, 7, "VOLUME"},
        {ImageTypeId::MULTISPECTRAL_IMAGE, 11, "MULTISPECTRAL_IMAGE"},
        {ImageTypeId::MULTISPECTRAL_VOLUME, 15, "MULTISPECTRAL_VOLUME"},
        {ImageTypeId::IMAGE_SEQUENCE, 19, "IMAGE_SEQUENCE"},
        {ImageTypeId::VOLUME_SEQUENCE, 23, "VOLUME_SEQUENCE"},
        {ImageTypeId::MULTISPECTRAL_IMAGE_SEQUENCE, 27, "MULTISPECTRAL_IMAGE_SEQUENCE"},
        {ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE, 31, "MULTISPECTRAL_VOLUME_SEQUENCE"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.type.value(), row.value) << row.name;
        EXPECT_EQ(row.type.toString(), row.name);
    }
    EXPECT_EQ(ImageType({D::COLUMN, D::SLICE}).toString(), "UNKNOWN");
    EXPECT_EQ(ImageType(uint64_t(1) << 40 | 3).toString(), "UNKNOWN");
}

TEST(ImageType, BuildingSets)
{
    ImageType type{D::ROW, D::COLUMN, D::ROW};
    EXPECT_EQ(type, ImageTypeId::IMAGE);
    const ImageType volume = type | D::SLICE;
    EXPECT_EQ(volume, ImageTypeId::VOLUME);
    EXPECT_EQ(type, ImageTypeId::IMAGE) << "operator| leaves its operand unchanged";

    type.add(ImageType({D::CHANNEL, D::SEQUENCE}));
    EXPECT_EQ(type, ImageTypeId::MULTISPECTRAL_IMAGE_SEQUENCE);
    type.remove(ImageType(D::CHANNEL));
    EXPECT_EQ(type, ImageTypeId::IMAGE_SEQUENCE);
    type.remove(D::SLICE); // absent: no effect
    EXPECT_EQ(type, ImageTypeId::IMAGE_SEQUENCE);

    ImageType v = ImageTypeId::VOLUME;
    v.remove(size_t(0));
    EXPECT_EQ(v.value(), 6u);
    EXPECT_EQ(v.toString(), "UNKNOWN");
}

TEST(ImageType, AxisOrder)
{
    const ImageType type = ImageTypeId::VOLUME_SEQUENCE;
    EXPECT_EQ(type.dimensionCount(), 4u);
    EXPECT_EQ(type.dimension(3), D::SEQUENCE);
    EXPECT_EQ(type.indexDimension(D::SEQUENCE), 3u);
    for (size_t i = 0; i < type.dimensionCount(); ++i)
        EXPECT_EQ(type.indexDimension(type.dimension(i)), i);
    EXPECT_EQ(ImageTypeId::IMAGE_SEQUENCE.indexDimension(D::SEQUENCE), 2u);

    EXPECT_EQ(errorMessage([&] { type.indexDimension(D::CHANNEL); }),
              "Given dimension does not exist in current ImageType");
    EXPECT_EQ(errorMessage([&] { type.dimension(4); }),
              "Given index does not match a dimension in ImageType");
    EXPECT_EQ(errorMessage([] { ImageType().dimension(0); }),
              "Given index does not match a dimension in ImageType");
    ImageType unchanged = ImageTypeId::IMAGE;
    EXPECT_THROW(unchanged.remove(size_t(2)), Error);
    EXPECT_EQ(unchanged, ImageTypeId::IMAGE);
}

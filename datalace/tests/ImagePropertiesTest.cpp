#include "LogCapture.h"
#include "TestPrinters.h"

#include <datalace/Exception.h>
#include <datalace/property/ImageProperties.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace datalace;

namespace
{

const std::string DEFAULT_CALIBRATION_TEXT = "origin=(0, 0, 0), spacing=(1, 1, 1), direction={columnDirection=(1, 0, 0), "
                                             "rowDirection=(0, 1, 0), sliceDirection=(0, 0, 1)}, unit=''";

TEST(SpatialCalibration, DefaultsTextAndEquality)
{
    SpatialCalibrationProperty calibration;
    EXPECT_EQ(DEFAULT_CALIBRATION_TEXT, calibration.toString());

    SpatialCalibrationProperty mm({0, 0, 0}, {1, 1, 1}, SpatialDirections(), "mm");
    SpatialCalibrationProperty upper({0, 0, 0}, {1, 1, 1}, SpatialDirections(), "MM");
    EXPECT_NE(mm, upper);
    EXPECT_NE(std::string::npos, mm.toString().find("unit='mm'"));

    SpatialCalibrationProperty negativeZero({0, 0, 0}, {-0.0, 1, 1});
    SpatialCalibrationProperty zero({0, 0, 0}, {0.0, 1, 1});
    EXPECT_EQ(negativeZero, zero);
    SpatialCalibrationProperty nan({std::nan(""), 0, 0});
    EXPECT_FALSE(nan == nan);

    SpatialCalibrationProperty copy(calibration);
    copy.setOrigin({1, 2, 3});
    EXPECT_EQ(Vector3d({0, 0, 0}), calibration.origin());
    EXPECT_NE(copy, calibration);
}

TEST(SpatialDirections, SliceIsColumnCrossRow)
{
    struct
    {
        Vector3d column;
        Vector3d row;
        Vector3d slice;
    } cases[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slice, SpatialDirections(c.column, c.row).sliceDirection()) << c.column.toString();
    EXPECT_EQ(SpatialDirections(), SpatialDirections({1, 0, 0}, {0, 1, 0}));
    EXPECT_NE(SpatialDirections(), SpatialDirections({1, 0, 0}, {0, 0, 1}));
}

TEST(ImageInfoProperty, ChannelCounts)
{
    EXPECT_EQ(4u, ImageInfoProperty::channelCount(ImageInterpretation::CMYK));
    EXPECT_EQ(3u, ImageInfoProperty::channelCount(ImageInterpretation::CIE_XYZ_CHROMATICITY));
    EXPECT_EQ(1u, ImageInfoProperty::channelCount(ImageInterpretation::LABEL));
    const struct
    {
        ImageInterpretation interpretation;
        const char* message;
    } refusals[] = {
        {ImageInterpretation::UNKNOWN, "Channel count is not available for an UNKNOWN interpretation"},
        {ImageInterpretation::MULTISPECTRAL, "Channel count is not available for a MULTISPECTRAL interpretation"},
        {static_cast<ImageInterpretation>(19), "Channel count is not available for this interpretation"},
    };
    for (const auto& r : refusals)
    {
        try
        {
            ImageInfoProperty::channelCount(r.interpretation);
            ADD_FAILURE() << r.message;
        }
        catch (const Error& e)
        {
            EXPECT_STREQ(r.message, e.what());
        }
    }

    ImageInfoProperty info(ImageTypeId::IMAGE, ImageInterpretation::CIE_XYZ_CHROMATICITY, true, DataTypeId::UINT16);
    EXPECT_EQ("Interpretation=CIE XYZ CHROMATICITY, hasAlpha=true, ValueRange=(0, 65535), AxesInterpretation=IMAGE",
              info.toString());
    info.setInterpretation(static_cast<ImageInterpretation>(19));
    EXPECT_EQ(0u, info.toString().find("Interpretation=, "));
}

TEST(ImageProperties, FromDataType)
{
    auto properties = ImageProperties::fromDataType(DataTypeId::UINT8);
    EXPECT_EQ(SpatialCalibrationProperty(), properties->calibration());
    EXPECT_EQ(ImageTypeId::UNKNOWN, properties->imageInfo().axesInterpretation());
    EXPECT_EQ(ImageInterpretation::UNKNOWN, properties->imageInfo().interpretation());
    EXPECT_FALSE(properties->imageInfo().hasAlpha());
    EXPECT_EQ(8u, properties->imageInfo().bitDepth());
    EXPECT_EQ(Vector2d({0, 255}), properties->imageInfo().valueRange());
    EXPECT_EQ("calibration={" + DEFAULT_CALIBRATION_TEXT +
                  "}, imageInfo={Interpretation=UNKNOWN, hasAlpha=false, ValueRange=(0, 255), AxesInterpretation=UNKNOWN}",
              properties->toString());

    auto floats = ImageProperties::fromDataType(DataTypeId::FLOAT);
    EXPECT_EQ(32u, floats->imageInfo().bitDepth());
    EXPECT_EQ(Vector2d({0, 1}), floats->imageInfo().valueRange());
    EXPECT_THROW(ImageProperties::fromDataType(DataTypeId::UTF8_STRING), Error);
}

TEST(ImageProperties, CopiesAndFactories)
{
    std::shared_ptr<const ImageProperties> source = ImageProperties::fromDataType(DataTypeId::UINT16);
    auto clone = source->clone();
    EXPECT_EQ(*source, *clone);
    clone->calibration().setOrigin({5, 5, 5});
    EXPECT_FALSE(*source == *clone);
    EXPECT_EQ(Vector3d({0, 0, 0}), source->calibration().origin());

    ImageInfoProperty rgb(ImageTypeId::IMAGE, ImageInterpretation::RGB, false, DataTypeId::UINT16);
    auto withInfo = ImageProperties::fromProperties(clone, rgb);
    EXPECT_EQ(clone->calibration(), withInfo->calibration());
    EXPECT_EQ(rgb, withInfo->imageInfo());
    auto withCalibration = ImageProperties::fromProperties(withInfo, SpatialCalibrationProperty());
    EXPECT_EQ(SpatialCalibrationProperty(), withCalibration->calibration());
    EXPECT_EQ(rgb, withCalibration->imageInfo());

    ImageProperties assigned(*source);
    ImageProperties& alias = assigned;
    assigned = alias;
    EXPECT_EQ(*source, assigned);
    ImageProperties moved(std::move(assigned));
    moved = assigned; // moved-from source: no change
    EXPECT_EQ(*source, moved);
    assigned = moved;
    EXPECT_EQ(*source, assigned);
}

struct CompatibilityCase
{
    const char* name;
    ImageType axes;
    ImageInterpretation interpretation;
    bool alpha;
    size_t bitDepth;
    Vector2d range;
    std::vector<uint64_t> shape;
    DataType type;
    const char* reason; // null: compatible
};

const char* const AXES = "Dimension Info type is not compatible with shape";
const char* const BITS = "Pixel Info bitdepth is not compatible with type";
const char* const RANGE = "Pixel Info value range is not compatible with type";
const char* const CHANNEL_AXIS = "Sample Info image interpretation in multi-channel image is not compatible with shape";
const char* const COMPONENTS = "Sample Info image interpretation is not compatible with type dimension";

TEST(ImageProperties, IsCompatibleWithLogsEachMismatch)
{
    using I = ImageInterpretation;
    const ImageType none = ImageTypeId::UNKNOWN;
    const ImageType image = ImageTypeId::IMAGE;
    const ImageType rgbImage = ImageTypeId::MULTISPECTRAL_IMAGE; // column, row, channel
    const CompatibilityCase cases[] = {
        {"uint8 defaults, uint8", none, I::UNKNOWN, false, 8, {0, 255}, {4, 4, 4}, DataTypeId::UINT8, nullptr},
        {"uint8 defaults, vec3", none, I::UNKNOWN, false, 8, {0, 255}, {4}, DataTypeId::VEC3_UINT8, nullptr},
        {"uint8 defaults, uint16", none, I::UNKNOWN, false, 8, {0, 255}, {4, 4}, DataTypeId::UINT16, nullptr},
        {"uint8 defaults, int16", none, I::UNKNOWN, false, 8, {0, 255}, {4, 4}, DataTypeId::INT16, nullptr},
        {"uint8 defaults, float", none, I::UNKNOWN, false, 8, {0, 255}, {4, 4}, DataTypeId::FLOAT, nullptr},
        {"uint8 defaults, int8", none, I::UNKNOWN, false, 8, {0, 255}, {4, 4}, DataTypeId::INT8, RANGE},
        {"12 bits in 8", none, I::UNKNOWN, false, 12, {0, 255}, {4, 4}, DataTypeId::UINT8, BITS},
        {"12 bits in 16", none, I::UNKNOWN, false, 12, {0, 255}, {4, 4}, DataTypeId::UINT16, nullptr},
        {"image axes, 3-d shape", image, I::GRAYSCALE, false, 8, {0, 255}, {4, 4, 4}, DataTypeId::UINT8, AXES},
        {"wide range, float", none, I::UNKNOWN, false, 8, {-1000, 1000}, {4}, DataTypeId::FLOAT, nullptr},
        {"wide range, uint16", none, I::UNKNOWN, false, 8, {-1000, 1000}, {4}, DataTypeId::UINT16, RANGE},
        {"NaN range passes", none, I::UNKNOWN, false, 8, {std::nan(""), 7}, {4}, DataTypeId::UINT8, nullptr},
        {"rgba, channel axis 4", rgbImage, I::RGB, true, 8, {0, 255}, {4, 4, 4}, DataTypeId::UINT8, nullptr},
        {"rgba, channel axis 3", rgbImage, I::RGB, true, 8, {0, 255}, {4, 4, 3}, DataTypeId::UINT8, CHANNEL_AXIS},
        {"rgba, vec4", image, I::RGB, true, 8, {0, 255}, {4, 4}, DataTypeId::VEC4_UINT8, nullptr},
        {"rgba, vec3", image, I::RGB, true, 8, {0, 255}, {4, 4}, DataTypeId::VEC3_UINT8, COMPONENTS},
        {"rgb, scalar, unknown axes", none, I::RGB, false, 8, {0, 255}, {4, 4}, DataTypeId::UINT8, COMPONENTS},
        {"grayscale, scalar", image, I::GRAYSCALE, false, 8, {0, 255}, {4, 4}, DataTypeId::UINT8, nullptr},
        {"multispectral, any", rgbImage, I::MULTISPECTRAL, false, 8, {0, 255}, {4, 4, 9}, DataTypeId::UINT8, nullptr},
    };

    LogCapture log;
    for (const CompatibilityCase& c : cases)
    {
        const ImageProperties properties(SpatialCalibrationProperty(),
                                         ImageInfoProperty(c.axes, c.interpretation, c.alpha, c.bitDepth, c.range));
        VectorXu64 shape(c.shape.size());
        for (size_t i = 0; i < c.shape.size(); ++i)
            shape[i] = c.shape[i];
        EXPECT_EQ(c.reason == nullptr, properties.isCompatibleWith(shape, c.type)) << c.name;
        const std::vector<std::string> expected =
            c.reason ? std::vector<std::string>{std::string("info|isCompatibleWith|") + c.reason}
                     : std::vector<std::string>{};
        EXPECT_EQ(expected, log.take()) << c.name;
    }
}

TEST(ImageProperties, IsCompatibleWithPassesErrorsOfTheTypesItConsults)
{
    const ImageProperties outsideTable(
        SpatialCalibrationProperty(),
        ImageInfoProperty(ImageTypeId::IMAGE, static_cast<ImageInterpretation>(19), false, 8, {0, 255}));
    EXPECT_THROW(outsideTable.isCompatibleWith(VectorXu64({4, 4}), DataTypeId::UINT8), Error);
    const ImageProperties defaults(*ImageProperties::fromDataType(DataTypeId::UINT8));
    EXPECT_THROW(defaults.isCompatibleWith(VectorXu64({4, 4}), DataTypeId::UTF8_STRING), Error);
}

} // namespace

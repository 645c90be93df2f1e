// Image view and data frame objects: shapes, types, properties, metadata trees, samples and
// column values. Samples keep the host's byte order; every other number is big-endian.
#include <datalace/Serialization.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/ImageViewFactory.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/serialization/SerializationHelper.h>

#include <cstring>
#include <string>
#include <vector>

namespace datalace
{

namespace
{

using Helper = SerializationHelper;
using Stream = std::shared_ptr<StreamAccess>;

constexpr uint32_t FLAG_METADATA = 0x4D455441;    // "META"
constexpr uint32_t FLAG_NO_METADATA = 0x4E4D4554; // "NMET"
constexpr uint32_t FLAG_VARIANT = 0x56415249;     // "VARI"
constexpr uint32_t FLAG_NO_VARIANT = 0x4E564152;  // "NVAR"

// Whole bytes holding one element of `type`.
size_t elementBytes(DataType type)
{
    return type.byteCount();
}

void encodeSpatialCalibrationProperties(const SpatialCalibrationProperty& calibration, const Stream& stream)
{
    Helper::encodeVectorData<double, 3>(calibration.origin(), stream);
    Helper::encodeVectorData<double, 3>(calibration.spacing(), stream);
    Helper::encodeVectorData<double, 3>(calibration.directions().columnDirection(), stream);
    Helper::encodeVectorData<double, 3>(calibration.directions().rowDirection(), stream);
    Helper::encodeString(calibration.unit(), stream);
}

SpatialCalibrationProperty decodeSpatialCalibrationProperties(const Stream& stream)
{
    const Vector3d origin = Helper::decodeVectorData<double, 3>(stream);
    const Vector3d spacing = Helper::decodeVectorData<double, 3>(stream);
    const Vector3d column = Helper::decodeVectorData<double, 3>(stream);
    const Vector3d row = Helper::decodeVectorData<double, 3>(stream);
    const std::string unit = Helper::decodeString(stream);
    return SpatialCalibrationProperty(origin, spacing, SpatialDirections(column, row), unit);
}

void encodeImageInfoProperties(const ImageInfoProperty& info, const Stream& stream)
{
    Helper::encode64(info.axesInterpretation().value(), stream);
    Helper::encode64(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(info.interpretation()))), stream);
    Helper::encode64(info.hasAlpha() ? 1 : 0, stream);
    Helper::encode64(info.bitDepth(), stream);
    Helper::encodeVectorData<double, 2>(info.valueRange(), stream);
}

ImageInfoProperty decodeImageInfoProperties(const Stream& stream)
{
    const ImageType axes(Helper::decode64(stream));
    const auto interpretation =
        static_cast<ImageInterpretation>(static_cast<int32_t>(static_cast<uint32_t>(Helper::decode64(stream))));
    const bool alpha = Helper::decode64(stream) != 0;
    const uint64_t bitDepth = Helper::decode64(stream);
    const Vector2d range = Helper::decodeVectorData<double, 2>(stream);
    return ImageInfoProperty(axes, interpretation, alpha, static_cast<size_t>(bitDepth), range);
}

void encodeImageProperties(const std::shared_ptr<const ImageProperties>& properties, const Stream& stream)
{
    if (!properties)
        throw Error("Cannot serialize an image without properties");
    encodeSpatialCalibrationProperties(properties->calibration(), stream);
    encodeImageInfoProperties(properties->imageInfo(), stream);
}

std::shared_ptr<ImageProperties> decodeImageProperties(const Stream& stream)
{
    const SpatialCalibrationProperty calibration = decodeSpatialCalibrationProperties(stream);
    const ImageInfoProperty info = decodeImageInfoProperties(stream);
    return ImageProperties::fromProperties(calibration, info);
}

void encodeVariantDataValue(const std::shared_ptr<VariantDataValue>& value, const Stream& stream)
{
    if (!value)
    {
        Helper::encode64(FLAG_NO_VARIANT, stream);
        return;
    }
    const DataType type = value->type();
    Helper::encode64(FLAG_VARIANT, stream);
    Helper::encode64(type.id(), stream);
    Helper::encode64(value->count(), stream);
    if (type.primitiveType() == PrimitiveTypeId::UNICODE_STRING)
    {
        const auto* strings = static_cast<const char* const*>(value->raw());
        for (size_t i = 0; i < value->count(); ++i)
            Helper::encodeString(strings[i], stream);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(value->raw());
    Helper::encodeData(bytes, checked::multiply(value->count(), elementBytes(type)), stream);
}

template <typename T>
std::shared_ptr<VariantDataValue> valueFromBytes(const std::vector<uint8_t>& bytes, size_t count)
{
    std::vector<T> values(count);
    if (count != 0)
        std::memcpy(values.data(), bytes.data(), count * sizeof(T));
    return VariantDataValueFactory::create(values.data(), count);
}

std::shared_ptr<VariantDataValue> decodeVariantDataValue(const Stream& stream)
{
    if (Helper::decode64(stream) != FLAG_VARIANT)
        return nullptr;
    const DataType type(Helper::decode64(stream));
    const uint64_t count = Helper::decode64(stream);
    if (type.primitiveType() == PrimitiveTypeId::UNICODE_STRING)
    {
        // Each string must actually be on the stream before the next is read.
        std::vector<std::string> strings;
        for (uint64_t i = 0; i < count; ++i)
            strings.push_back(Helper::decodeString(stream));
        std::vector<const char*> pointers;
        for (const std::string& text : strings)
            pointers.push_back(text.c_str());
        return VariantDataValueFactory::create(pointers.data(), pointers.size());
    }
    // Numeric values are scalars: a type of several components (or none) would have the value
    // copy other than the bytes read.
    if (type.elementCount() != 1)
        throw Error("VariantDataValue type not handled");
    const std::vector<uint8_t> bytes =
        Helper::decodeArray<uint8_t>(stream, checked::multiply(count, elementBytes(type)));
    const size_t bits = type.bitDepth();
    switch (type.primitiveType())
    {
    case PrimitiveTypeId::UNSIGNED_INTEGER:
        switch (bits)
        {
        case 8: return valueFromBytes<uint8_t>(bytes, count);
        case 16: return valueFromBytes<uint16_t>(bytes, count);
        case 32: return valueFromBytes<uint32_t>(bytes, count);
        case 64: return valueFromBytes<uint64_t>(bytes, count);
        }
        throw Error("BitDepth not handled for an UNSIGNED_INTEGER VariantDataValue");
    case PrimitiveTypeId::SIGNED_INTEGER:
        switch (bits)
        {
        case 8: return valueFromBytes<int8_t>(bytes, count);
        case 16: return valueFromBytes<int16_t>(bytes, count);
        case 32: return valueFromBytes<int32_t>(bytes, count);
        case 64: return valueFromBytes<int64_t>(bytes, count);
        }
        throw Error("BitDepth not handled for a SIGNED_INTEGER VariantDataValue");
    case PrimitiveTypeId::FLOATING_POINT:
        switch (bits)
        {
        case 32: return valueFromBytes<float>(bytes, count);
        case 64: return valueFromBytes<double>(bytes, count);
        }
        throw Error("BitDepth not handled for an FLOATING VariantDataValue");
    default:
        throw Error("VariantDataValue type not handled");
    }
}

void encodeMetadata(const std::shared_ptr<const MetadataNode>& node, const Stream& stream)
{
    if (!node)
    {
        Helper::encode64(FLAG_NO_METADATA, stream);
        return;
    }
    Helper::encode64(FLAG_METADATA, stream);
    Helper::encodeString(node->key(), stream);
    encodeVariantDataValue(node->value(), stream);
    Helper::encode64(node->childCount(), stream);
    for (auto child = node->begin(); child != node->end(); ++child)
        encodeMetadata(*child, stream);
}

// Trees nested deeper than the ceiling are refused before the recursion can exhaust the stack.
std::shared_ptr<MetadataNode> decodeMetadata(const Stream& stream, size_t depth)
{
    const uint64_t tag = Helper::decode64(stream);
    if (tag == FLAG_NO_METADATA)
        return nullptr;
    if (tag != FLAG_METADATA)
        throw Error("Decoding issue - Expected tag not found");
    if (depth >= Serialization::MAX_METADATA_DEPTH)
        throw Error("Metadata tree is nested too deeply");
    const std::string key = Helper::decodeString(stream);
    auto node = MetadataNodeFactory::create(key, decodeVariantDataValue(stream));
    const uint64_t children = Helper::decode64(stream);
    for (uint64_t i = 0; i < children; ++i)
    {
        auto child = decodeMetadata(stream, depth + 1);
        if (!child)
            throw Error("Decoding issue - Expected tag not found");
        node->addChild(std::move(child));
    }
    return node;
}

bool isText(DataType type)
{
    return type.primitiveType() == PrimitiveTypeId::UNICODE_STRING;
}

// A column travels as one value per row; a type of several components (or none) per row
// would make the frame copy more values than the column holds.
DataType columnType(DataType type)
{
    if (type.elementCount() != 1)
        throw Error("Unsupported column data type");
    return type;
}

void encodeColumnData(const std::shared_ptr<DataFrameView>& dataFrame, size_t column, const Stream& stream)
{
    const size_t rows = dataFrame->shape()[1];
    const DataType type = dataFrame->columnDataType(column);
    if (isText(type))
    {
        std::vector<std::string> values(rows);
        if (rows != 0)
            dataFrame->read(column, 0, rows, values.data());
        for (const std::string& value : values)
            Helper::encodeString(value, stream);
        return;
    }
    std::vector<uint8_t> bytes(checked::multiply(rows, elementBytes(type)), 0);
    if (rows != 0)
        dataFrame->read(column, 0, rows, bytes.data());
    Helper::encodeData(bytes.data(), bytes.size(), stream);
}

// The values of one column, read before the frame is built: a header that claims more rows
// than the stream holds fails before the frame is allocated.
struct ColumnValues
{
    std::vector<std::string> text;
    std::vector<uint8_t> bytes;
};

ColumnValues decodeColumnData(DataType type, size_t rows, const Stream& stream)
{
    ColumnValues values;
    if (isText(type))
    {
        for (size_t row = 0; row < rows; ++row)
            values.text.push_back(Helper::decodeString(stream));
        return values;
    }
    values.bytes = Helper::decodeArray<uint8_t>(stream, checked::multiply(rows, elementBytes(type)));
    return values;
}

} // namespace

void Serialization::encodeDataFrameView(std::shared_ptr<DataFrameView> dataFrame,
                                        std::shared_ptr<StreamAccess> outStream)
{
    if (!dataFrame->support(DataFrameCapability::READ))
        throw Error("Cannot read data with current DataFrame capabilities");
    const Vector2u64 shape = dataFrame->shape();
    Helper::encodeHeader(DATAFRAME_OID, outStream);
    encodeVector2u64(shape, outStream);
    for (size_t c = 0; c < shape[0]; ++c)
    {
        Helper::encodeString(dataFrame->columnName(c), outStream);
        Helper::encode64(columnType(dataFrame->columnDataType(c)).id(), outStream);
    }
    for (size_t c = 0; c < shape[0]; ++c)
        encodeColumnData(dataFrame, c, outStream);
}

std::shared_ptr<DataFrameView> Serialization::decodeDataFrameView(std::shared_ptr<StreamAccess> inStream)
{
    Helper::checkHeader(DATAFRAME_OID, inStream);
    const Vector2u64 shape = decodeVector2u64(inStream);
    std::vector<std::string> names;
    std::vector<DataType> types;
    for (uint64_t c = 0; c < shape[0]; ++c)
    {
        names.push_back(Helper::decodeString(inStream));
        types.push_back(columnType(DataType(Helper::decode64(inStream))));
    }
    std::vector<ColumnValues> columns;
    for (uint64_t c = 0; c < shape[0]; ++c)
        columns.push_back(decodeColumnData(types[c], shape[1], inStream));
    auto frame = DataFrameViewFactory::allocate(shape, names.data(), types.data());
    for (size_t c = 0; c < shape[0] && shape[1] != 0; ++c)
    {
        if (isText(types[c]))
            frame->write(c, 0, shape[1], columns[c].text.data());
        else
            frame->write(c, 0, shape[1], columns[c].bytes.data());
    }
    return frame;
}

void Serialization::encodeImageView(std::shared_ptr<ImageView> image, std::shared_ptr<StreamAccess> outStream)
{
    if (!image->support(ImageCapability::READ))
        throw Error("Cannot read data with Image capabilities");
    const VectorXu64 shape = image->shape();
    const DataType type = image->dataType();
    Helper::encodeHeader(IMAGE_OID, outStream);
    Helper::encodeVectorX<uint64_t>(shape, outStream);
    Helper::encode64(type.id(), outStream);
    encodeImageProperties(image->properties(), outStream);
    encodeMetadata(image->metadata(), outStream);

    const RegionXu64 full = RegionXu64::createFullRegion(shape);
    std::vector<uint8_t> samples(checked::multiply(checked::product(shape), elementBytes(type)), 0);
    if (!samples.empty())
        image->readRegion(full, samples.data());
    Helper::encodeData(samples.data(), samples.size(), outStream);
}

std::shared_ptr<ImageView> Serialization::decodeImageView(std::shared_ptr<StreamAccess> inStream)
{
    Helper::checkHeader(IMAGE_OID, inStream);
    const VectorXu64 shape = Helper::decodeVectorX<uint64_t>(inStream);
    const DataType type(Helper::decode64(inStream));
    auto properties = decodeImageProperties(inStream);
    auto metadata = decodeMetadata(inStream, 0);
    // The samples arrive before the image is allocated: a header that claims more than the
    // stream holds fails without a large allocation.
    const uint64_t byteCount = checked::multiply(checked::product(shape), elementBytes(type));
    const std::vector<uint8_t> samples = Helper::decodeArray<uint8_t>(inStream, byteCount);
    auto view = ImageViewFactory::allocate(shape, type, std::move(properties), std::move(metadata));
    if (!samples.empty())
        std::memcpy(view->buffer(), samples.data(), samples.size());
    return view;
}

} // namespace datalace

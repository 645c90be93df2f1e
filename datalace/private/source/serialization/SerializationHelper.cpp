#include <datalace/serialization/SerializationHelper.h>

#include <fmt/format.h>

namespace datalace
{

void SerializationHelper::writeBytes(const void* bytes, size_t size, Stream& stream)
{
    if (stream->write(size, bytes) != size)
        throw Error("Stream did not take all serialized bytes");
}

void SerializationHelper::readBytes(void* bytes, size_t size, Stream& stream)
{
    if (stream->read(size, bytes) != size)
        throw Error("Unexpected end of stream");
}

void SerializationHelper::encodeMagic(Stream stream)
{
    encode32(MAGIC_NUMBER, stream);
    encode16(MAJOR_VERSION, stream);
    encode16(MINOR_VERSION, stream);
}

void SerializationHelper::checkMagic(Stream stream)
{
    checkMagicNumber(stream);
    checkVersion(stream);
}

void SerializationHelper::encodeHeader(uint32_t objectId, Stream stream)
{
    encodeMagic(stream);
    encode32(objectId, stream);
}

void SerializationHelper::checkHeader(uint32_t objectId, Stream stream)
{
    checkMagic(stream);
    checkOid(objectId, stream);
}

void SerializationHelper::checkMagicNumber(Stream stream)
{
    if (decode32(stream) != MAGIC_NUMBER)
        throw Error("Magic number not recognized");
}

void SerializationHelper::checkVersion(Stream stream)
{
    const uint16_t major = decode16(stream);
    const uint16_t minor = decode16(stream);
    if (major != MAJOR_VERSION || minor > MINOR_VERSION)
        throw Error(fmt::format("Current serialization version ({},{}) not compatible with encoding version ({},{})",
                                MAJOR_VERSION, MINOR_VERSION, major, minor));
}

void SerializationHelper::checkOid(uint32_t objectId, Stream stream)
{
    const uint32_t read = decode32(stream);
    if (read != objectId)
        throw Error(fmt::format("Decoded object ({}) has not expected Object identifier ({})", read, objectId));
}

void SerializationHelper::encodeString(const std::string& text, Stream stream)
{
    encode64(text.size(), stream);
    encodeData(text.data(), text.size(), stream);
}

std::string SerializationHelper::decodeString(Stream stream)
{
    const uint64_t length = decode64(stream);
    const std::vector<int8_t> bytes = decodeArray<int8_t>(stream, length);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace datalace

#pragma once

// Byte strings of the serialization tests: written from hex text, captured from an encoder,
// and served back as a stream.

#include <datalace/RandomAccessFactory.h>
#include <datalace/StreamAccessFactory.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace datalace_test
{

using Bytes = std::vector<uint8_t>;
using Stream = std::shared_ptr<datalace::StreamAccess>;

// "44 54 58 20 ..." to bytes.
inline Bytes hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// What `encode` writes on a fresh memory stream.
inline Bytes written(const std::function<void(Stream)>& encode)
{
    auto stream = datalace::StreamAccessFactory::allocate(0);
    encode(stream);
    const auto* data = static_cast<const uint8_t*>(stream->bufferReadOnly());
    return Bytes(data, data + stream->bufferSize());
}

// A stream over a random access holding exactly `bytes`, read from the start.
inline Stream holding(const Bytes& bytes)
{
    auto memory = datalace::RandomAccessFactory::allocate(bytes.size());
    if (!bytes.empty())
        memory->write(0, bytes.size(), bytes.data());
    return datalace::StreamAccessFactory::fromRandomAccess(memory);
}

} // namespace datalace_test

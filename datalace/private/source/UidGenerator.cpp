#include <datalace/UidGenerator.h>

#include <datalace/UidStamp.h>

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <limits>
#include <mutex>
#include <random>

namespace datalace
{

namespace uid
{

std::array<uint8_t, 16> stampRandomUuid(const std::array<uint32_t, 4>& words)
{
    std::array<uint8_t, 16> bytes{};
    for (size_t w = 0; w < 4; ++w)
        for (size_t b = 0; b < 4; ++b)
            bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    bytes[6] = static_cast<uint8_t>(0x40 | (bytes[6] & 0x0F)); // version 4
    bytes[8] = static_cast<uint8_t>(0x80 | (bytes[8] & 0x3F)); // variant 1
    return bytes;
}

uint64_t identifierFromWords(const std::array<uint32_t, 4>& words)
{
    const std::array<uint8_t, 16> bytes = stampRandomUuid(words);
    boost::uuids::uuid uuid;
    std::copy(bytes.begin(), bytes.end(), uuid.begin());
    return boost::uuids::hash_value(uuid);
}

} // namespace uid

namespace
{

// One process-wide generator, seeded from the system's random device at load; the lock keeps
// the four draws of one identifier together when several threads ask at once.
struct SharedRandomSource
{
    static std::mt19937 seededEngine()
    {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937(seed);
    }

    std::mutex mutex;
    std::mt19937 engine = seededEngine();
    std::uniform_int_distribution<uint32_t> distribution{0, std::numeric_limits<uint32_t>::max()};

    std::array<uint32_t, 4> drawWords()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return {distribution(engine), distribution(engine), distribution(engine),
                distribution(engine)};
    }
};

SharedRandomSource& randomSource()
{
    static SharedRandomSource source;
    return source;
}

// Created while the library loads, as the generator is meant to be.
[[maybe_unused]] const SharedRandomSource& s_loadTimeSource = randomSource();

} // namespace

uint64_t UidGenerator::generate()
{
    for (;;)
    {
        const uint64_t identifier = uid::identifierFromWords(randomSource().drawWords());
        if (identifier != std::numeric_limits<uint64_t>::max())
            return identifier;
    }
}

} // namespace datalace

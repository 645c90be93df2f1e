#pragma once

#include <array>
#include <cstdint>

namespace datalace::uid
{

// The 16 bytes of four random words (little-endian) stamped as a version 4, variant 1 UUID.
std::array<uint8_t, 16> stampRandomUuid(const std::array<uint32_t, 4>& words);

// The 64-bit identifier of four random words: the UUID hash of their stamped bytes.
uint64_t identifierFromWords(const std::array<uint32_t, 4>& words);

} // namespace datalace::uid

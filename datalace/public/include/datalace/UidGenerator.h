#pragma once

#include <cstdint>

namespace datalace
{

// Random 64-bit identifiers, e.g. to stamp each new view. Safe to call from any thread.
class UidGenerator
{
public:
    UidGenerator() = delete;

    // The identifier meaning that none is known.
    static constexpr uint64_t UNDEFINED_UID = ~uint64_t(0);

    // Never returns 2^64 - 1 (all bits set).
    static uint64_t generate();
};

} // namespace datalace

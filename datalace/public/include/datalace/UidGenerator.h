#pragma once

#include <cstdint>

namespace datalace
{

// Random 64-bit identifiers, e.g. to stamp each new view. Safe to call from any thread.
class UidGenerator
{
public:
    UidGenerator() = delete;

    // Never returns 2^64 - 1 (all bits set).
    static uint64_t generate();
};

} // namespace datalace

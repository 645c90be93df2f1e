#pragma once
// Hash helpers shared by the toolkit's containers.

#include <cstdint>
#include <functional>

namespace quillon
{
namespace helper
{

// Folds the hash of `value` into `seed` (unsigned 64-bit arithmetic, wrapping).
inline void hash_combine_value(uint64_t& seed, uint64_t hashValue)
{
  seed ^= hashValue + 0x9e3779b9ULL + (seed << 6) + (seed >> 2);
}

template <typename T> inline void hash_combine(uint64_t& seed, const T& value)
{
  hash_combine_value(seed, static_cast<uint64_t>(std::hash<T>()(value)));
}

} // namespace helper
} // namespace quillon

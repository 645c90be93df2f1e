#pragma once

#include <functional>
#include <utility>

// Key/value element of MxHashMap: equal, and hashed, by the key alone.
template <typename _KeyT, typename _ValueT, typename _HashT>
class MxHashPair : public std::pair<_KeyT, _ValueT>
{
public:
  MxHashPair() = default;
  MxHashPair(const std::pair<_KeyT, _ValueT>& p) : std::pair<_KeyT, _ValueT>(p) {}

  bool operator==(const MxHashPair& p) const { return this->first == p.first; }
  bool operator!=(const MxHashPair& p) const { return !(this->first == p.first); }
};

namespace std
{
template <typename _KeyT, typename _ValueT, typename _HashT>
struct hash<MxHashPair<_KeyT, _ValueT, _HashT>>
{
  size_t operator()(const MxHashPair<_KeyT, _ValueT, _HashT>& p) const { return _HashT()(p.first); }
};
} // namespace std

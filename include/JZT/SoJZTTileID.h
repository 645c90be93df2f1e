#pragma once
// Identifier of one tile of the tile octree of a multi-resolution volume.
// The value indexes the level-by-level numbering of SoJZTTopoOctree: 0 is the root, level l
// holds ids (8^l - 1)/7 to (8^(l+1) - 1)/7 - 1, the children of t are 8t + 1 to 8t + 8 and its
// parent is (t - 1) >> 3. A negative value names no tile (-1 by convention).

#include <cstdint>
#include <utility>
#include <vector>

class SoDataSet;

class SoJZTTileID
{
public:
  SoJZTTileID() = default;
  SoJZTTileID(int64_t id) : m_id(id) {}

  int64_t getID() const { return m_id; }
  void setID(int64_t id) { m_id = id; }
  // Compared, ordered and hashed as its value.
  operator int64_t() const { return m_id; }

private:
  int64_t m_id = 0;
};

namespace SoJZT
{
using TileIdVector = std::vector<SoJZTTileID>;
// One data set of a multi-data group and its id.
using DataSetIdPair = std::pair<SoDataSet*, int>;
} // namespace SoJZT

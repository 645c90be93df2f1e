#include <JZT/SoJZTTopoOctree.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace
{
const char* const kUninitialized = "accessing an uninitialized topoOctree, app should call topo->init() first";
const char* const kInitSource = "SoJZTTopoOctree::init";
constexpr int kMaxLevels = 20;

constexpr int64_t pow8(int l)
{
  return int64_t(1) << (3 * l);
}

// (8^l - 1) / 7, computed unsigned: 8^21 does not fit a signed 64-bit value.
constexpr int64_t sumTiles(int l)
{
  return static_cast<int64_t>(((uint64_t(1) << (3 * l)) - 1) / 7);
}

// Interleaves the low 'level' bits of a tile-space position (bit 0 from X, 1 from Y, 2 from Z).
int64_t positionCode(const SbVec3i32& pos, int level)
{
  int64_t code = 0;
  for (int b = 0; b < level; ++b)
    for (int axis = 0; axis < 3; ++axis)
      code |= static_cast<int64_t>((pos[axis] >> b) & 1) << (3 * b + axis);
  return code;
}

// Byte limit of the file-id table of a sparse octree, read once per process.
int64_t reverseTableLimit()
{
  static std::once_flag once;
  static int64_t limit = 0;
  std::call_once(once, [] {
    limit = static_cast<int64_t>(SoPreferences::getInt("JZT_TOPO_OCTREE_REVERSE_TABLE_MAX_SIZE_MB", 256)) << 20;
  });
  return limit;
}
} // namespace

const int SoJZTTopoOctree::s_allLocations[26] = {
  LEFT, RIGHT, BOTTOM, TOP, FRONT, BACK,
  LEFT | BOTTOM, RIGHT | BOTTOM, LEFT | TOP, RIGHT | TOP, LEFT | FRONT, LEFT | BACK,
  RIGHT | FRONT, RIGHT | BACK, BOTTOM | FRONT, BOTTOM | BACK, TOP | FRONT, TOP | BACK,
  LEFT | BOTTOM | FRONT, LEFT | BOTTOM | BACK, LEFT | TOP | FRONT, LEFT | TOP | BACK,
  RIGHT | BOTTOM | FRONT, RIGHT | BOTTOM | BACK, RIGHT | TOP | FRONT, RIGHT | TOP | BACK};

const int64_t SoJZTTopoOctree::s_numTilesAtDepth[21] = {
  pow8(0), pow8(1), pow8(2), pow8(3), pow8(4), pow8(5), pow8(6), pow8(7), pow8(8), pow8(9), pow8(10),
  pow8(11), pow8(12), pow8(13), pow8(14), pow8(15), pow8(16), pow8(17), pow8(18), pow8(19), pow8(20)};

const int64_t SoJZTTopoOctree::s_sumTilesAtDepth[22] = {
  0, sumTiles(1), sumTiles(2), sumTiles(3), sumTiles(4), sumTiles(5),
  sumTiles(6), sumTiles(7), sumTiles(8), sumTiles(9), sumTiles(10),
  sumTiles(11), sumTiles(12), sumTiles(13), sumTiles(14), sumTiles(15),
  sumTiles(16), sumTiles(17), sumTiles(18), sumTiles(19), sumTiles(20),
  sumTiles(21)};

SoJZTTopoOctree::SoJZTTopoOctree() = default;
SoJZTTopoOctree::~SoJZTTopoOctree() = default;

const SoJZTOctreeNode& SoJZTTopoOctree::nullNode()
{
  static const SoJZTOctreeNode node(-1, 0.f, 0);
  return node;
}

float SoJZTTopoOctree::computeLevelMax(unsigned maxDim, unsigned tileDim, unsigned border)
{
  const float ratio = static_cast<float>(maxDim) / static_cast<float>(tileDim - border);
  if (!(ratio > FLT_EPSILON))
    return 0.f;
  return std::log(ratio) / std::log(2.f);
}

std::vector<int> SoJZTTopoOctree::tilePositions(int axis, int level) const
{
  const int shift = m_levelMax - level;
  const int64_t step = (static_cast<int64_t>(m_tileDim[axis]) << shift) - (static_cast<int64_t>(m_border) << shift);
  std::vector<int> positions;
  for (int64_t pos = 0, k = 0; pos < m_dimension[axis]; ++k, pos = m_border + k * step)
    positions.push_back(static_cast<int>(pos));
  return positions;
}

void SoJZTTopoOctree::commonInit(const SbVec3i32& dimension, const SbVec3i32& tileDim, int border)
{
  m_initIsDone = false;
  m_tileIDs.clear();
  m_tileIDs.shrink_to_fit();
  m_fileIDs.clear();
  m_fileIDs.shrink_to_fit();
  m_maxNumChildren = 8;
  m_numFileIDs = 0;
  m_numTileIDs = 0;
  m_levelMax = 0;
  m_tileDimAtLevel.clear();

  // Zero sizes would leave no tile and divide by zero further on: refused here, once.
  if (tileDim[0] <= 0 || tileDim[1] <= 0 || tileDim[2] <= 0)
  {
    SoDebugError::post(kInitSource, "Tile dimension must be positive");
    return;
  }

  m_tileDim = tileDim;
  m_border = border;
  if (border < 0)
  {
    SoDebugError::postWarning(kInitSource, "Border size is negative");
    m_border = 0;
  }
  else if (border >= tileDim[0] || border >= tileDim[1] || border >= tileDim[2])
  {
    SoDebugError::postWarning(kInitSource, "Tile dimension is inferior to border size");
    m_border = 0;
    for (int i = 0; i < 3; ++i)
      m_tileDim[i] = std::max(1, tileDim[i]);
  }

  m_dimension = dimension;
  if (dimension[0] < 0 || dimension[1] < 0 || dimension[2] < 0)
  {
    SoDebugError::postWarning(kInitSource, "Dataset dimension is negative");
    m_dimension.setValue(0, 0, 0);
  }
  if (m_dimension[0] == 0 || m_dimension[1] == 0 || m_dimension[2] == 0)
  {
    SoDebugError::post(kInitSource, "Dataset dimension is zero");
    return;
  }

  if (m_dimension[2] <= m_tileDim[2] && m_useThinVolumeOptim)
  {
    m_tileDim[2] = m_dimension[2];
    m_maxNumChildren = 4;
    // A thin tile no deeper than the border would leave no step between tiles.
    if (m_border >= m_tileDim[2])
    {
      SoDebugError::postWarning(kInitSource, "Tile dimension is inferior to border size");
      m_border = 0;
    }
  }

  int axis = 0;
  float ratio = static_cast<float>(m_dimension[0]) / static_cast<float>(m_tileDim[0]);
  for (int i = 1; i < 3; ++i)
  {
    const float r = static_cast<float>(m_dimension[i]) / static_cast<float>(m_tileDim[i]);
    if (r > ratio)
    {
      ratio = r;
      axis = i;
    }
  }
  int maxDim = m_dimension[axis];
  const int maxTileDim = m_tileDim[axis];
  if (maxDim < 0)
  {
    SoDebugError::postWarning(kInitSource, "Maximum dimension of data set  is negative");
    maxDim = 0;
  }

  int levelMax = -1;
  if (computeLevelMax(static_cast<unsigned>(maxDim), static_cast<unsigned>(maxTileDim),
                      static_cast<unsigned>(m_border)) <= 20.f)
  {
    for (int l = 0; l < kMaxLevels; ++l)
      if ((int64_t(1) << l) * (maxTileDim - m_border) + m_border >= maxDim)
      {
        levelMax = l;
        break;
      }
  }
  if (levelMax < 0)
  {
    SoDebugError::postWarning(kInitSource, "Octree depth is too big");
    levelMax = 1;
    m_dimension.setValue(maxTileDim, maxTileDim, maxTileDim);
  }
  m_levelMax = levelMax;
  m_numTileIDs = s_sumTilesAtDepth[m_levelMax + 1];

  int total = 0;
  for (int l = 0; l <= m_levelMax; ++l)
  {
    total += static_cast<int>(tilePositions(0, l).size() * tilePositions(1, l).size() * tilePositions(2, l).size());
    m_sumFileIDsAtDepth[l] = total;
  }
  for (int l = m_levelMax; l >= 1; --l)
    m_numFileIDsAtDepth[l] = m_sumFileIDsAtDepth[l] - m_sumFileIDsAtDepth[l - 1];
  m_numFileIDsAtDepth[0] = 1;
  m_numFileIDs = total;

  for (int l = 0; l <= m_levelMax; ++l)
  {
    const int shift = m_levelMax - l;
    m_tileDimAtLevel.emplace_back(m_tileDim[0] << shift, m_tileDim[1] << shift, m_tileDim[2] << shift);
  }
  m_initIsDone = true;
}

void SoJZTTopoOctree::init(const SbVec3i32& dimension, const SbVec3i32& tileDim, int border)
{
  commonInit(dimension, tileDim, border);
  if (!m_initIsDone)
    return;

  m_tileIDs.reserve(static_cast<size_t>(m_numFileIDs));
  for (int l = 0; l <= m_levelMax; ++l)
  {
    const std::vector<int> xs = tilePositions(0, l), ys = tilePositions(1, l), zs = tilePositions(2, l);
    for (int z : zs)
      for (int y : ys)
        for (int x : xs)
          m_tileIDs.emplace_back(getTileID(SbVec3i32(x, y, z), m_levelMax - l).getID(), 0.f, 0);
  }
  std::sort(m_tileIDs.begin(), m_tileIDs.end(),
            [](const SoJZTOctreeNode& a, const SoJZTOctreeNode& b) { return a.getTileID() < b.getTileID(); });

  if (m_levelMax > 8)
    return;
  const bool sparse = m_numTileIDs > 8 * static_cast<int64_t>(m_numFileIDs);
  if (sparse && 4 * m_numTileIDs > reverseTableLimit())
    return;
  m_fileIDs.assign(static_cast<size_t>(m_numTileIDs), 0);
  for (size_t f = 0; f < m_tileIDs.size(); ++f)
    m_fileIDs[static_cast<size_t>(m_tileIDs[f].getTileID())] = static_cast<int32_t>(f + 1);
}

bool SoJZTTopoOctree::checkInit(const char* source) const
{
  if (!m_initIsDone)
    SoDebugError::post(source, "%s", kUninitialized);
  return m_initIsDone;
}

bool SoJZTTopoOctree::checkTile(const char* source, int64_t id) const
{
  if (id < 0)
    SoDebugError::post(source, "given tileID is invalid: %d", static_cast<int>(id));
  return id >= 0;
}

int SoJZTTopoOctree::getLevelMax() const
{
  return checkInit("int SoJZTTopoOctree::getLevelMax() const") ? m_levelMax : 0;
}

int SoJZTTopoOctree::getNumFileIDs() const
{
  return checkInit("int SoJZTTopoOctree::getNumFileIDs() const") ? m_numFileIDs : 0;
}

int64_t SoJZTTopoOctree::getNumTilesAtDepth(int level) const
{
  return checkInit("int64_t SoJZTTopoOctree::getNumTilesAtDepth(int) const") ? s_numTilesAtDepth[level] : 0;
}

int64_t SoJZTTopoOctree::getSumTilesAtDepth(int level) const
{
  return checkInit("int64_t SoJZTTopoOctree::getSumTilesAtDepth(int) const") ? s_sumTilesAtDepth[level + 1] : 0;
}

int SoJZTTopoOctree::getNumFileIDsAtDepth(int level) const
{
  return checkInit("int SoJZTTopoOctree::getNumFileIDsAtDepth(int) const") ? m_numFileIDsAtDepth[level] : 0;
}

int SoJZTTopoOctree::getSumFileIDsAtDepth(int level) const
{
  if (!checkInit("int SoJZTTopoOctree::getSumFileIDsAtDepth(int) const") || level < 0)
    return 0;
  return m_sumFileIDsAtDepth[level];
}

int SoJZTTopoOctree::level(int64_t id) const
{
  const char* source = "int SoJZTTopoOctree::level(int64_t) const";
  if (!checkInit(source))
    return 0;
  if (!checkTile(source, id))
    return -1;
  int l = m_levelMax;
  while (l > 0 && id < s_sumTilesAtDepth[l])
    --l;
  return l;
}

int64_t SoJZTTopoOctree::parent(int64_t id) const
{
  const char* source = "int64_t SoJZTTopoOctree::parent(int64_t) const";
  if (!checkInit(source))
    return 0;
  if (!checkTile(source, id))
    return -1;
  return (id - 1) >> TDimension;
}

SbVec3i32 SoJZTTopoOctree::getTileSpacePos(int64_t id, int level) const
{
  const char* source = "SbVec3i32 SoJZTTopoOctree::getTileSpacePos(int64_t, int) const";
  if (!checkInit(source) || !checkTile(source, id))
    return SbVec3i32(-1, -1, -1);
  int64_t code = id - s_sumTilesAtDepth[level];
  SbVec3i32 pos(0, 0, 0);
  for (int power = 1; code != 0; code >>= 3, power <<= 1)
    for (int axis = 0; axis < 3; ++axis)
      if (code & (int64_t(1) << axis))
        pos[axis] += power;
  return pos;
}

SoJZTTileID SoJZTTopoOctree::getTileSpaceID(const SbVec3i32& pos, int level) const
{
  if (!checkInit("SoJZTTileID SoJZTTopoOctree::getTileSpaceID(const SbVec3i32&, int) const"))
    return SoJZTTileID(0);
  return SoJZTTileID(s_sumTilesAtDepth[level] + positionCode(pos, level));
}

SbVec3i32 SoJZTTopoOctree::getTileOrigin(int64_t id) const
{
  const char* source = "SbVec3i32 SoJZTTopoOctree::getTileOrigin(int64_t) const";
  if (!checkInit(source) || !checkTile(source, id))
    return SbVec3i32(-1, -1, -1);
  return getTileOrigin(id, level(id));
}

SbVec3i32 SoJZTTopoOctree::getTileOrigin(int64_t id, int level) const
{
  const SbVec3i32 pos = getTileSpacePos(id, level);
  const int shift = m_levelMax - level;
  SbVec3i32 origin;
  for (int axis = 0; axis < 3; ++axis)
    origin[axis] = (pos[axis] * (m_tileDim[axis] - m_border)) << shift;
  return origin;
}

SbBox3i32 SoJZTTopoOctree::getTilePos(const SoJZTTileID& tile) const
{
  const char* source = "SbBox3i32 SoJZTTopoOctree::getTilePos(const SoJZTTileID&) const";
  const int64_t id = tile.getID();
  if (!checkInit(source) || !checkTile(source, id))
    return SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(0, 0, 0));
  const int l = level(id);
  const SbVec3i32 origin = getTileOrigin(id, l);
  return SbBox3i32(origin, origin + getTileDimAtLevel(l) - SbVec3i32(1, 1, 1));
}

SoJZTTileID SoJZTTopoOctree::getTileID(const SbVec3i32& voxel, int resolution) const
{
  const int lvl = m_levelMax - resolution;
  if (lvl < 1)
    return SoJZTTileID(0);
  SbVec3i32 pos;
  for (int axis = 0; axis < 3; ++axis)
  {
    const int step = (m_tileDim[axis] - m_border) << resolution;
    const float steps = std::ceil(static_cast<float>(m_dimension[axis]) / static_cast<float>(step));
    const int64_t last = static_cast<int64_t>(steps) * step - 1;
    if (voxel[axis] < 0 || voxel[axis] > last)
      return SoJZTTileID(-1);
    pos[axis] = voxel[axis] / step;
  }
  return SoJZTTileID(s_sumTilesAtDepth[lvl] + positionCode(pos, lvl));
}

SoJZTTileID SoJZTTopoOctree::getTileID(int fileID) const
{
  if (m_tileIDs.empty())
  {
    SoDebugError::post("SoJZTTileID SoJZTTopoOctree::getTileID(int) const", "%s", kUninitialized);
    return SoJZTTileID(0);
  }
  if (fileID < 0 || fileID >= m_numFileIDs)
    return SoJZTTileID(-1);
  return SoJZTTileID(m_tileIDs[static_cast<size_t>(fileID)].getTileID());
}

int SoJZTTopoOctree::getFileID(const SoJZTTileID& tile) const
{
  const int64_t id = tile.getID();
  if (id < 0 || id >= m_numTileIDs)
    return -1;
  if (!m_fileIDs.empty())
    return m_fileIDs[static_cast<size_t>(id)] - 1;
  return getFileIDReverseTable(tile);
}

int SoJZTTopoOctree::getFileIDReverseTable(const SoJZTTileID& tile) const
{
  const char* source = "int SoJZTTopoOctree::getFileIDReverseTable(const SoJZTTileID&) const";
  if (m_tileIDs.empty())
  {
    SoDebugError::post(source, "%s", kUninitialized);
    return 0;
  }
  const int64_t id = tile.getID();
  if (!checkTile(source, id))
    return -1;
  const int l = level(id);
  int lo = m_sumFileIDsAtDepth[l] - m_numFileIDsAtDepth[l];
  int hi = m_sumFileIDsAtDepth[l] - 1;
  while (lo <= hi)
  {
    const int mid = (lo + hi) >> 1;
    const int64_t midID = m_tileIDs[static_cast<size_t>(mid)].getTileID();
    if (midID == id)
      return mid;
    if (lo == hi)
      return -1;
    if (midID < id)
      lo = (lo == mid) ? lo + 1 : mid;
    else
      hi = (hi == mid) ? hi - 1 : mid;
  }
  return -1;
}

SoJZTOctreeNode* SoJZTTopoOctree::operator[](int64_t id) const
{
  auto* null = const_cast<SoJZTOctreeNode*>(&nullNode());
  if (m_tileIDs.empty())
  {
    SoDebugError::post("SoJZTOctreeNode* SoJZTTopoOctree::operator[](int64_t) const", "%s", kUninitialized);
    return null;
  }
  const int fileID = getFileID(SoJZTTileID(id));
  if (fileID < 0)
    return null;
  return const_cast<SoJZTOctreeNode*>(&m_tileIDs[static_cast<size_t>(fileID)]);
}

SoJZTOctreeNode* SoJZTTopoOctree::operator()(int fileID) const
{
  if (m_tileIDs.empty())
  {
    SoDebugError::post("SoJZTOctreeNode* SoJZTTopoOctree::operator()(int) const", "%s", kUninitialized);
    return nullptr;
  }
  return const_cast<SoJZTOctreeNode*>(&m_tileIDs[static_cast<size_t>(fileID)]);
}

SoJZTTileID SoJZTTopoOctree::getNeighborTile(const SoJZTTileID& tile, int mask) const
{
  const char* source = "SoJZTTileID SoJZTTopoOctree::getNeighborTile(const SoJZTTileID&, int) const";
  const int64_t id = tile.getID();
  if (!checkInit(source) || !checkTile(source, id))
    return SoJZTTileID(-1);
  const int l = level(id);
  SbVec3i32 pos = getTileSpacePos(id, l);
  const SbVec3i32& tileDim = getTileDimAtLevel(l);
  for (int axis = 0; axis < 3; ++axis)
  {
    const int minusBit = 1 << (2 * axis), plusBit = 2 << (2 * axis);
    const int d = (mask & minusBit) ? -1 : ((mask & plusBit) ? 1 : 0);
    const int n = m_dimension[axis] / tileDim[axis] + ((m_dimension[axis] % tileDim[axis]) ? 1 : 0);
    pos[axis] += d;
    if (pos[axis] < 0 || pos[axis] >= n)
      return SoJZTTileID(-1);
  }
  return getTileSpaceID(pos, l);
}

int SoJZTTopoOctree::opposite(int mask)
{
  int result = 0;
  for (int axis = 0; axis < 3; ++axis)
  {
    const int minusBit = 1 << (2 * axis), plusBit = 2 << (2 * axis);
    if (mask & minusBit)
      result |= plusBit;
    else if (mask & plusBit)
      result |= minusBit;
  }
  return result;
}

void SoJZTTopoOctree::getOrderedOctant(int order[8], const SbVec3f& viewVector)
{
  int m = 0;
  for (int axis = 0; axis < 3; ++axis)
    if (viewVector[axis] < 0.f)
      m |= 1 << axis;
  for (int i = 0; i < 8; ++i)
    order[i] = m ^ i;
}

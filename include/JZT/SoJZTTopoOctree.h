#pragma once
// Topology of a multi-resolution tiled volume: numbers every tile of the full octree level by
// level, knows which tiles exist in the volume, and converts between tile ids, levels, voxel
// boxes, tile-space positions and dense file ids (the index of an existing tile in the data
// file and in every per-tile table). Holds one small node record per existing tile, which the
// node front fills with weights and flags.
//
// Level 0 is the root; level getLevelMax() holds the full-resolution tiles. Resolution r is
// level levelMax - r. Queries before init()/commonInit() post "accessing an uninitialized
// topoOctree, app should call topo->init() first" and return a neutral value.
//
// Not locked: init() must not run while other threads read; queries are read-only.

#include <JZT/SoJZTTileID.h>

#include <Quillon/SbBox3i32.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec3i32.h>

#include <cstdint>
#include <memory>
#include <vector>

// Per-tile record of the octree: tile id, weights and flags.
class SoJZTOctreeNode
{
public:
  enum SimulatedState
  {
    NOT_SIMULATED = 0,
    SIMULATED = 1
  };

  SoJZTOctreeNode() = default;
  SoJZTOctreeNode(int64_t tileID, float weight, unsigned flags)
    : m_tileID(tileID), m_weight(weight)
  {
    m_infos.value = static_cast<unsigned char>(flags);
  }

  bool exist() const { return m_tileID >= 0; }

  bool isVisible() const { return m_infos.flags.visible; }
  void setVisible(bool flag) { m_infos.flags.visible = flag; }
  bool isInROI() const { return m_infos.flags.inRoi; }
  void setInROI(bool flag) { m_infos.flags.inRoi = flag; }
  bool isInSubVolume() const { return m_infos.flags.inSubvolume; }
  void setInSubVolume(bool flag) { m_infos.flags.inSubvolume = flag; }
  bool isUniform() const { return m_infos.flags.isUniform; }
  void setUniform(bool flag) { m_infos.flags.isUniform = flag; }
  void clearFlags() { m_infos.value = 0; }
  unsigned char getFlags() const { return m_infos.value; }

  void setWeight(float weight) { m_weight = weight; }
  void setWeightSimulated(float weight) { m_weightSimulated = weight; }
  // With SIMULATED, a weight of exactly 0 yields the simulated weight.
  float getWeight(SimulatedState state = NOT_SIMULATED) const
  {
    return (state == SIMULATED && m_weight == 0.f) ? m_weightSimulated : m_weight;
  }

  void setTileID(int64_t tileID) { m_tileID = tileID; }
  int64_t getTileID() const { return m_tileID; }

private:
  union Info
  {
    unsigned char value;
    struct
    {
      unsigned char visible : 1;
      unsigned char inRoi : 1;
      unsigned char inSubvolume : 1;
      unsigned char isUniform : 1;
    } flags;
  };

  int64_t m_tileID = 0;
  float m_weight = 0.f;
  float m_weightSimulated = -1.f;
  Info m_infos{0};
};

class SoJZTTopoOctree
{
public:
  // Neighbour directions; combine them for diagonal neighbours (the minus bit wins per axis).
  enum Location
  {
    LEFT = 1,   // -X
    RIGHT = 2,  // +X
    BOTTOM = 4, // -Y
    TOP = 8,    // +Y
    FRONT = 16, // -Z
    BACK = 32   // +Z
  };

  static constexpr int TDimension = 3;
  static const int s_allLocations[26];
  static const int64_t s_numTilesAtDepth[21];
  static const int64_t s_sumTilesAtDepth[22];

  SoJZTTopoOctree();
  ~SoJZTTopoOctree();
  SoJZTTopoOctree(const SoJZTTopoOctree&) = delete;
  SoJZTTopoOctree& operator=(const SoJZTTopoOctree&) = delete;

  // Allows the thin-volume rule (volume depth not above the tile depth: 4 children) for the
  // next initialisation.
  void useThinOptim(bool flag) { m_useThinVolumeOptim = flag; }

  // Sizes, levels and per-level counts only. A volume or tile size of 0 on any axis is refused
  // ("Dataset and tile dimensions must not be zero") and leaves the octree uninitialised.
  void commonInit(const SbVec3i32& dimension, const SbVec3i32& tileDim, int border);
  // commonInit, then the node array and (when small enough) the file-id table.
  void init(const SbVec3i32& dimension, const SbVec3i32& tileDim, int border);

  static float computeLevelMax(unsigned maxDim, unsigned tileDim, unsigned border);

  bool isInitialized() const { return m_initIsDone; }
  int getLevelMax() const;
  int64_t getNumTileIDs() const { return m_numTileIDs; }
  int getNumFileIDs() const;
  int getMaxNumChildren() const { return m_maxNumChildren; }
  bool isEmpty() const { return m_numFileIDs <= 0; }
  const SbVec3i32& getVolumeDimensions() const { return m_dimension; }
  const SbVec3i32& getTileSize() const { return m_tileDim; }
  int getBorder() const { return m_border; }

  int64_t getNumTilesAtDepth(int level) const;
  int64_t getSumTilesAtDepth(int level) const;
  int getNumFileIDsAtDepth(int level) const;
  int getSumFileIDsAtDepth(int level) const;
  // Voxel span of n tiles that share borders.
  int sizeofTiles(int n, int tileDim) const { return n * (tileDim - m_border) + m_border; }

  int level(int64_t id) const;
  int level(const SoJZTTileID& id) const { return level(id.getID()); }
  int64_t parent(int64_t id) const;
  int64_t children(int64_t id) const { return (id << TDimension) + 1; }
  bool hasChildren(const SoJZTTileID& id) const { return children(id.getID()) < m_numTileIDs; }

  const SbVec3i32& getTileDimAtLevel(int level) const { return m_tileDimAtLevel[static_cast<size_t>(level)]; }
  const SbVec3i32& getTileDimAtLevel(const SoJZTTileID& id) const { return getTileDimAtLevel(level(id)); }

  SbVec3i32 getTileSpacePos(int64_t id, int level) const;
  SoJZTTileID getTileSpaceID(const SbVec3i32& pos, int level) const;
  SbVec3i32 getTileOrigin(int64_t id) const;
  SbVec3i32 getTileOrigin(int64_t id, int level) const;
  // Inclusive voxel box of a tile, not clipped to the volume.
  SbBox3i32 getTilePos(const SoJZTTileID& id) const;

  // Tile holding a voxel at a resolution, or -1.
  SoJZTTileID getTileID(const SbVec3i32& voxel, int resolution) const;
  SoJZTTileID getTileID(int fileID) const;
  // File id of a tile, -1 when it does not exist.
  int getFileID(const SoJZTTileID& id) const;
  int getFileIDReverseTable(const SoJZTTileID& id) const;

  // Node of a tile, or the shared null node (never written).
  SoJZTOctreeNode* operator[](int64_t id) const;
  SoJZTOctreeNode* operator()(int fileID) const;
  static const SoJZTOctreeNode& nullNode();

  SoJZTTileID getNeighborTile(const SoJZTTileID& id, int mask) const;
  static int opposite(int mask);
  // Children order for a view vector v = eye - parent centre: order[0] is the child farthest
  // from the eye (bit 0 of a child is the +X half, bit 1 +Y, bit 2 +Z).
  static void getOrderedOctant(int order[8], const SbVec3f& viewVector);

  bool hasFileIDTable() const { return !m_fileIDs.empty(); }

private:
  bool checkInit(const char* source) const;
  bool checkTile(const char* source, int64_t id) const;
  // Positions of existing tiles along each axis at a level.
  std::vector<int> tilePositions(int axis, int level) const;

  SbVec3i32 m_dimension{0, 0, 0};
  SbVec3i32 m_tileDim{0, 0, 0};
  int m_border = 0;
  int m_levelMax = 0;
  int m_maxNumChildren = 8;
  int64_t m_numTileIDs = 0;
  int m_numFileIDs = 0;
  std::vector<SoJZTOctreeNode> m_tileIDs;
  std::vector<int32_t> m_fileIDs;
  int m_numFileIDsAtDepth[20] = {};
  int m_sumFileIDsAtDepth[20] = {};
  bool m_initIsDone = false;
  std::vector<SbVec3i32> m_tileDimAtLevel;
  bool m_useThinVolumeOptim = true;
};

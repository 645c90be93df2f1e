// Level building of SoConverter: the full-resolution pass over slabs of the source, the coarser
// levels from the file, and the programmatic sub-volume and tile writes.
#include <JZT/converters/SoConverter.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/SoVolumeHistogram.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/readers/SoVRJztFileBorderReader.h>
#include <JZTP/converters/SiLevelTileCache.h>
#include <JZTP/converters/SoConverterPerfStep.h>
#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SoBufferObject.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/SoRef.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Nine tile buffers: children 0..7 then the parent.
struct TileBuffers
{
  explicit TileBuffers(size_t tileSize) : storage(9 * tileSize)
  {
    for (int i = 0; i < 8; ++i)
      child[i] = storage.data() + size_t(i) * tileSize;
    parent = storage.data() + 8 * tileSize;
  }
  std::vector<unsigned char> storage;
  void* child[8];
  void* parent;
};
template <typename T>
void fillTileWithSingleValue(void* ptrDst, size_t size, T value)
{
  std::fill_n(static_cast<T*>(ptrDst), size, value);
}

void fillWithDefault(void* tile, size_t tileBytes, SoDataSet::DataType type, double v)
{
  const size_t n = tileBytes / static_cast<size_t>(SoDataSet::dataSize(type));
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: fillTileWithSingleValue(tile, n, static_cast<unsigned char>(static_cast<int64_t>(v))); break;
  case SoDataSet::UNSIGNED_SHORT: fillTileWithSingleValue(tile, n, static_cast<unsigned short>(static_cast<int64_t>(v))); break;
  case SoDataSet::UNSIGNED_INT32: fillTileWithSingleValue(tile, n, static_cast<unsigned>(static_cast<int64_t>(v))); break;
  case SoDataSet::SIGNED_BYTE: fillTileWithSingleValue(tile, n, static_cast<signed char>(static_cast<int64_t>(v))); break;
  case SoDataSet::SIGNED_SHORT: fillTileWithSingleValue(tile, n, static_cast<short>(static_cast<int64_t>(v))); break;
  case SoDataSet::SIGNED_INT32: fillTileWithSingleValue(tile, n, static_cast<int>(v)); break;
  case SoDataSet::FLOAT: fillTileWithSingleValue(tile, n, static_cast<float>(v)); break;
  case SoDataSet::DOUBLE: fillTileWithSingleValue(tile, n, v); break;
  }
}
} // namespace

char* SoConverter::allocateSlabBuffer(int& numTilesOnYAxis, SbVec3i32& slabBufferDim, int64_t& subSliceSize)
{
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbVec3i32& D = m_volumeDimension;
  const int s = m_dataSize;
  const bool verbose = m_parameters->isVerbose();
  for (;;)
  {
    const int M = m_parameters->getMaxMemory();
    const int Zs = m_thinDataSet ? D[2] : 2 * T[2];
    const int64_t Sz = int64_t(D[0]) * D[1] * Zs * s / 1048576;
    int R = D[1] / T[1];
    if (Sz > M)
      R = static_cast<int>((int64_t(M) * R) / Sz);
    if (R % 2)
      ++R;
    if (R == 0)
      R = 2;
    slabBufferDim.setValue(D[0], R * T[1], Zs);
    subSliceSize = int64_t(D[0]) * R * T[1] * s;
    const int64_t bytes = int64_t(Zs) * subSliceSize;
    // The slab is read row by row and gathered tile by tile, a plane of it apart for each tile row.
    char* buffer = SiLevelTileCache::allocateHugePaged(static_cast<size_t>(bytes));
    if (buffer)
    {
      numTilesOnYAxis = R;
      return buffer;
    }
    if (R == 2)
    {
      if (verbose)
        std::printf("*** Not enough memory available (need at least %dx%dx%dx%d = %d MB\n", D[0], 2 * T[1], 2 * T[2], s,
                    static_cast<int>(bytes / 1048576));
      return nullptr;
    }
    const int newLimit = M / 4;
    if (verbose)
      std::printf("*** memory size specified (-m %d MB) is too big, trying -m %d MB\n", M, newLimit);
    m_parameters->setMaxMemory(newLimit);
    if (newLimit == 0)
      return nullptr;
  }
}

int SoConverter::buildLevelMax()
{
  int R = 0;
  int64_t subSliceSize = 0;
  std::free(m_slabBuffer);
  m_slabBuffer = allocateSlabBuffer(R, m_slabBufferDim, subSliceSize);
  if (!m_slabBuffer)
  {
    abortConversion();
    m_abort = true;
    return 0;
  }
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbVec3i32& D = m_volumeDimension;
  std::vector<SbBox3i32> slabs;
  for (int k = 0; k < D[2]; k += 2 * T[2])
    for (int j = 0; j < D[1]; j += R * T[1])
      slabs.emplace_back(SbVec3i32(0, j, k),
                         SbVec3i32(D[0] - 1, std::min(j + R * T[1] - 1, D[1] - 1), std::min(k + 2 * T[2] - 1, D[2] - 1)));
  if (m_parameters->isVerbose())
  {
    if (isFastUpdate())
      std::printf("Using fast JZT update\n");
    std::printf("Building level %d (level max)", m_levelMax);
    if (m_levelMax > 0)
      std::printf(" and level %d", m_levelMax - 1);
    std::printf("...\n");
  }
  // What the memory limit leaves beside the slab holds the coarser tiles this pass builds.
  const int64_t slabBytes = int64_t(m_slabBufferDim[0]) * m_slabBufferDim[1] * m_slabBufferDim[2] * m_dataSize;
  releaseLevelTiles();
  prepareLevelTiles(m_levelMax - 1, int64_t(m_parameters->getMaxMemory()) * 1048576 - slabBytes);
  TileBuffers buffers(static_cast<size_t>(m_tileSize));
  for (SbBox3i32& slab : slabs)
  {
    std::vector<int> written;
    char* ptr = m_slabBuffer;
    const int done = buildSlab2Level(slab, ptr, buffers.parent, buffers.child, m_slabBufferDim, subSliceSize, written);
    updateFileCompletion(written);
    SiFileManage::startWriteBack(m_fout);
    if (!done || m_abort)
    {
      abortConversion();
      break;
    }
  }
  std::free(m_slabBuffer);
  m_slabBuffer = nullptr;
  advanceLevelTiles();
  return 1;
}

void SoConverter::prepareLevelTiles(int level, int64_t budgetBytes)
{
  m_nextLevelTiles->release();
  // Uncompressed tiles read back from the page cache cost about what keeping them costs; lossy
  // or bit-set tiles read back differ from the built ones.
  const bool worthKeeping = m_jztCompressor && m_jztCompressor->isLossless() && !m_parameters->isSavedAsBitSet();
  if (level < 0 || budgetBytes <= 0 || !worthKeeping || m_parameters->getOutputHeaderOnly())
    return;
  m_nextLevelTiles->reset(static_cast<size_t>(m_tileSize), static_cast<size_t>(m_JZTTopo->getNumFileIDsAtDepth(level)),
                          static_cast<size_t>(budgetBytes));
}

void SoConverter::advanceLevelTiles()
{
  m_levelTiles->swap(*m_nextLevelTiles);
  m_nextLevelTiles->release();
}

void SoConverter::releaseLevelTiles()
{
  m_levelTiles->release();
  m_nextLevelTiles->release();
}

SbBox3i32 SoConverter::inVolumeBox(const SbVec3i32& origin) const
{
  const SbVec3i32 T = m_parameters->getTileDim();
  SbVec3i32 extent;
  for (int a = 0; a < 3; ++a)
    extent[a] = std::max(0, std::min(origin[a] + T[a], m_volumeDimension[a]) - origin[a]);
  return SbBox3i32(SbVec3i32(0, 0, 0), extent);
}

void SoConverter::addTileStatistics(int fileID, const SbVec3i32& origin, void* tile, bool histogram, bool minMax)
{
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbBox3i32 box = inVolumeBox(origin);
  const SbDataType type = volumeDataType();
  histogram = histogram && m_stat;
  minMax = minMax && !m_tileMinMax.empty();
  const double undef = m_parameters->getUndefinedValue();
  // 8- and 16-bit tiles are read once: the histogram and the tile's value range both come from
  // the counts of its values.
  const bool countedRange = minMax && std::isnan(undef);
  const bool countedHistogram = histogram && m_stat->getDataType().getType() == type.getType();
  if ((countedRange || countedHistogram) && SoVolumeHistogram::countingPays(type, box) &&
      SoVolumeHistogram::countValues(tile, type, T, box, m_tileCounts))
  {
    if (countedHistogram)
      m_stat->addCounts(m_tileCounts);
    if (countedRange)
    {
      const auto first = std::find_if(m_tileCounts.begin(), m_tileCounts.end(), [](uint64_t c) { return c != 0; });
      const auto last = std::find_if(m_tileCounts.rbegin(), m_tileCounts.rend(), [](uint64_t c) { return c != 0; });
      // The lowest value of the type is entry 0; an empty box keeps the scan's start values.
      const double lowest = type.isSigned() ? -std::ldexp(1., 8 * int(type.getSize()) - 1) : 0.;
      const double highest = lowest + double(m_tileCounts.size() - 1);
      if (first == m_tileCounts.end())
        m_tileMinMax[size_t(fileID)].setValue(highest, lowest);
      else
        m_tileMinMax[size_t(fileID)].setValue(lowest + double(first - m_tileCounts.begin()),
                                              lowest + double(m_tileCounts.rend() - last - 1));
    }
    histogram = histogram && !countedHistogram;
    minMax = minMax && !countedRange;
  }
  SoLocalCpuBufferObject local(tile, static_cast<size_t>(m_tileSize));
  if (histogram)
    m_stat->addValues(&local, T, box);
  if (minMax)
  {
    double mn = 0, mx = 0;
    if (std::isnan(undef))
      SoVolumeHistogram::computeMinMax(&local, type, T, box, mn, mx);
    else
      SoVolumeHistogram::computeMinMaxWithUndefined(&local, undef, type, T, box, mn, mx);
    m_tileMinMax[size_t(fileID)].setValue(mn, mx);
  }
}

int SoConverter::buildSlab2Level(SbBox3i32& slabBox, char*& slabBufferPtr, void* parentTile, void** octantTile,
                                 SbVec3i32& slabBufferDim, int64_t subSliceSize, std::vector<int>& fileIDsBuilt)
{
  const int first = m_JZTTopo->getSumFileIDsAtDepth(m_levelMax - 1);
  const int count = m_JZTTopo->getNumFileIDsAtDepth(m_levelMax);
  const int64_t firstTileOfLevel = m_levelMax > 0 ? m_JZTTopo->getSumTilesAtDepth(m_levelMax - 1) : 0;
  const bool headerOnly = m_parameters->getOutputHeaderOnly();
  char* const slabStart = slabBufferPtr;
  bool slabRead = false;
  auto ensureSlab = [&]() {
    if (!slabRead)
    {
      SoConverterPerfStep read(m_counters.readSourceTime, m_counters.readSourceBytes, m_counters.ioReadBytes);
      char* p = slabStart;
      readSlab(slabBox, p, subSliceSize);
      slabRead = true;
    }
  };
  const bool histogram = m_stat && m_parameters->isHistogramEnabled() && !m_statFromSource;
  // A fast update copies the tiles of a bordered multi-resolution source; from any other source
  // the tiles are cut from the slab as usual.
  const bool copyTiles = isFastUpdate() && m_reader && m_reader->isOfType(SoVRJztFileBorderReader::getClassTypeId());

  for (int f = first; f < first + count; ++f)
  {
    const SoJZTTileID tile = m_JZTTopo->getTileID(f);
    if ((tile.getID() - firstTileOfLevel) % 8 != 0)
      continue;
    int present[8] = {0};
    // A child is in its buffer when it was built or read back in this call.
    bool inBuffer[8] = {false};
    for (int i = 0; i < 8; ++i)
    {
      const SoJZTTileID child(tile.getID() + i);
      const int cf = m_JZTTopo->getFileID(child);
      if (cf < 0)
        continue;
      SbVec3i32 origin = m_JZTTopo->getTileOrigin(child.getID());
      if (!slabBox.intersect(origin))
        continue;
      present[i] = 1;
      if (!headerOnly)
      {
        if (!m_bitFile->readBit(cf))
        {
          if (copyTiles)
          {
            SoConverterPerfStep read(m_counters.readSourceTime, m_counters.readSourceBytes, m_counters.ioReadBytes);
            buildTileFast(cf, octantTile[i], origin);
          }
          else
            ensureSlab();

          // Cutting the tile from the slab and its statistics are the computing step.
          {
            SoConverterPerfStep compute(m_counters.computeTime);
            if (!copyTiles)
              buildTile(slabBox, slabBufferDim, slabStart, origin, octantTile[i]);
            addTileStatistics(cf, origin, octantTile[i], histogram, true);
          }
          inBuffer[i] = true;
          if (outputMeasuredTile(cf, octantTile[i]))
            fileIDsBuilt.push_back(cf);
          toMachineOrder(octantTile[i]);
        }
        else if (histogram || !m_tileMinMax.empty())
        {
          // A tile of an earlier run: its values still belong to the statistics of the volume.
          inputTile(cf, static_cast<size_t>(m_tileSize), octantTile[i], true);
          addTileStatistics(cf, origin, octantTile[i], histogram, true);
          inBuffer[i] = true;
        }
      }
      ++m_numTilesGenerated;
      checkProgress();
      if (m_abort)
        return 0;
    }
    // The parent belongs to the slab that holds its children.
    const bool anyChild = std::any_of(present, present + 8, [](int p) { return p != 0; });
    if (m_levelMax == 0 || !anyChild)
      continue;
    if (!headerOnly)
    {
      const int pf = m_JZTTopo->getFileID(SoJZTTileID((tile.getID() - 1) >> 3));
      if (!m_bitFile->readBit(pf))
      {
        for (int i = 0; i < 8; ++i)
          if (present[i] && !inBuffer[i])
            inputTile(m_JZTTopo->getFileID(SoJZTTileID(tile.getID() + i)), static_cast<size_t>(m_tileSize),
                      octantTile[i], true);
        // Built with their children, these parents feed no counter.
        if (outputParent(pf, octantTile, present, parentTile, false))
          fileIDsBuilt.push_back(pf);
      }
    }
    ++m_numTilesGenerated;
    checkProgress();
    if (m_abort)
      return 0;
  }
  return 1;
}

bool SoConverter::outputMeasuredTile(int fileID, void* tile)
{
  SoConverterPerfStep write(m_counters.writeTime, m_counters.writeBytes, m_counters.ioWriteBytes);
  return outputTile(fileID, static_cast<size_t>(m_tileSize), tile, true);
}

bool SoConverter::outputParent(int fileID, const void* const* children, const int* present, void* buffer, bool measured)
{
  const SbVec3i32 T = m_parameters->getTileDim();
  // The parent is sampled where the next level will find it, when there is room for it.
  void* kept = m_nextLevelTiles->add(fileID);
  void* parent = kept ? kept : buffer;
  {
    SoConverterPerfStep compute(measured ? m_counters.computeTime : nullptr);
    std::memset(parent, 0, static_cast<size_t>(m_tileSize));
    sampleTile(T, 0, children, present, parent);
  }
  const bool written = measured ? outputMeasuredTile(fileID, parent)
                                : outputTile(fileID, static_cast<size_t>(m_tileSize), parent, true);
  if (kept)
    toMachineOrder(kept);
  return written;
}

void SoConverter::buildTileFast(int fileID, void* tileData, const SbVec3i32&)
{
  // The statistics of the tile are added by the caller, as for a tile cut from the slab.
  if (m_reader && m_reader->isOfType(SoVRJztFileBorderReader::getClassTypeId()))
    static_cast<SoVRJztFileBorderReader*>(m_reader)->readTile(fileID, SbBox3i32(), tileData);
  else
  {
    SoDebugError::post("SoConverter::buildTileFast", "the source is not a bordered multi-resolution file");
    std::memset(tileData, 0, static_cast<size_t>(m_tileSize));
  }
}

void SoConverter::readSlab(SbBox3i32& slabBox, char*& slabBufferPtr, int64_t subSliceSize)
{
  const SbVec3i32 mn = slabBox.getMin(), mx = slabBox.getMax();
  const bool verbose = m_parameters->isVerbose();
  std::memset(slabBufferPtr, 0, size_t(m_slabBufferDim[0]) * m_slabBufferDim[1] * m_slabBufferDim[2] * size_t(m_dataSize));
  for (int z = mn[2]; z <= mx[2]; ++z)
  {
    if (verbose)
    {
      std::printf("%4.1f%% done, reading %d [%d %d - %d %d]\r", 100. * m_progress, z, 0, mn[1], m_volumeDimension[0] - 1, mx[1]);
      std::fflush(stdout);
    }
    getSubSlice(SbBox2i32(SbVec2i32(0, mn[1]), SbVec2i32(m_volumeDimension[0] - 1, mx[1])), z, slabBufferPtr);
    slabBufferPtr += subSliceSize;
  }
  if (verbose)
  {
    std::printf("%4.1f%% done%64s\r", 100. * m_progress, "");
    std::fflush(stdout);
  }
}

void SoConverter::buildTile(SbBox3i32& slabBox, SbVec3i32& slabBufferDim, void* slabBuffer, SbVec3i32& tileOrigin,
                            void* tileBuffer)
{
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbVec3i32 m = slabBox.getMin();
  const SbVec3i32 E = slabBox.getMax() - m + SbVec3i32(1, 1, 1);
  const SbVec3i32 o = tileOrigin - m;
  const size_t s = size_t(m_dataSize);
  const size_t Bx = size_t(slabBufferDim[0]), By = size_t(slabBufferDim[1]);
  const char* slab = static_cast<const char*>(slabBuffer);
  char* out = static_cast<char*>(tileBuffer);
  for (int k = 0; k < T[2]; ++k)
  {
    const size_t kk = size_t(std::min(o[2] + k, E[2] - 1));
    for (int j = 0; j < T[1]; ++j)
    {
      const size_t jj = size_t(std::min(o[1] + j, E[1] - 1));
      const char* row = slab + (kk * By + jj) * Bx * s;
      // Inside the volume a row is one copy; past its end the last voxel repeats.
      const int inside = std::max(0, std::min(T[0], E[0] - o[0]));
      std::memcpy(out, row + size_t(o[0]) * s, size_t(inside) * s);
      for (int i = inside; i < T[0]; ++i)
        std::memcpy(out + size_t(i) * s, row + size_t(E[0] - 1) * s, s);
      out += size_t(T[0]) * s;
    }
  }
}

int SoConverter::getNumTileToGenerate(SbBox3i32& slabBox)
{
  const int first = m_JZTTopo->getSumFileIDsAtDepth(m_levelMax - 1);
  const int count = m_JZTTopo->getNumFileIDsAtDepth(m_levelMax);
  const int64_t firstTileOfLevel = m_levelMax > 0 ? m_JZTTopo->getSumTilesAtDepth(m_levelMax - 1) : 0;
  int n = 0;
  for (int f = first; f < first + count; ++f)
  {
    const SoJZTTileID tile = m_JZTTopo->getTileID(f);
    if ((tile.getID() - firstTileOfLevel) % 8 != 0)
      continue;
    int inGroup = 0;
    for (int i = 0; i < 8; ++i)
    {
      const SoJZTTileID child(tile.getID() + i);
      if (m_JZTTopo->getFileID(child) >= 0 && slabBox.intersect(m_JZTTopo->getTileOrigin(child.getID())))
        ++inGroup;
    }
    n += inGroup + ((inGroup > 0 && m_levelMax > 0) ? 1 : 0);
  }
  return n;
}

int SoConverter::buildLevels(int fromLevel, int numLevels)
{
  if (numLevels == -1)
    numLevels = m_levelMax - fromLevel + 1;
  if (m_fromInitializeFiles)
  {
    m_numTilesToGenerate = m_JZTTopo->getNumFileIDs();
    m_numTilesGenerated = 0;
    for (int f = m_JZTTopo->getSumFileIDsAtDepth(m_levelMax - 1); f < m_numTilesToGenerate; ++f)
      m_numTilesGenerated += m_bitFile->readBit(f) ? 1 : 0;
  }
  int level = m_levelMax - fromLevel;
  for (int n = 0; n < numLevels && level >= 0; ++n, --level)
  {
    std::vector<int> list;
    // The slab is gone: the whole memory limit holds the level read and the level built.
    const int64_t budget = int64_t(m_parameters->getMaxMemory()) * 1048576 -
                           int64_t(m_levelTiles->size()) * int64_t(m_tileSize);
    prepareLevelTiles(level, budget);
    buildLevel(list, level, -1, -1);
    advanceLevelTiles();
    updateFileCompletion(list);
    SiFileManage::startWriteBack(m_fout);
    if (m_abort)
    {
      releaseLevelTiles();
      return CVT_ABORTED;
    }
    printTime();
  }
  releaseLevelTiles();
  return CVT_NO_ERROR;
}

void SoConverter::buildLevel(std::vector<int>& fileIds, int level, int fromFileID, int toFileID)
{
  TileBuffers buffers(static_cast<size_t>(m_tileSize));
  if (fromFileID < 0)
  {
    fromFileID = 0;
    toFileID = m_JZTTopo->getNumFileIDsAtDepth(level) - 1;
  }
  const int toBuild = toFileID - fromFileID + 1;
  if (m_parameters->isVerbose())
    std::printf("Building level %d...\n", level);
  const bool editing = m_parameters->isForEditing();
  const int first = m_JZTTopo->getSumFileIDsAtDepth(level);
  const int count = m_JZTTopo->getNumFileIDsAtDepth(level + 1);
  const int64_t firstTileOfLevel = m_JZTTopo->getSumTilesAtDepth(level);
  int groups = 0, done = 0;
  for (int f = first; f < first + count; ++f)
  {
    const SoJZTTileID tile = m_JZTTopo->getTileID(f);
    if ((tile.getID() - firstTileOfLevel) % 8 != 0)
      continue;
    if (groups++ < fromFileID)
      continue;
    const int pf = m_JZTTopo->getFileID(SoJZTTileID((tile.getID() - 1) >> 3));
    if (editing || !m_bitFile->readBit(pf))
    {
      // The children in the file are read back; when editing, the missing ones take the
      // default value.
      int present[8] = {0};
      int childFile[8];
      bool complete[8] = {false};
      int numPresent = 0;
      const void* children[8];
      std::copy(buffers.child, buffers.child + 8, children);
      for (int i = 0; i < 8; ++i)
      {
        childFile[i] = m_JZTTopo->getFileID(SoJZTTileID(tile.getID() + i));
        if (childFile[i] < 0)
          continue;
        complete[i] = m_bitFile->readBit(childFile[i]);
        if (!complete[i] && !editing)
          continue;
        present[i] = 1;
        ++numPresent;
      }
      {
        SoConverterPerfStep read(m_counters.readDestTime, m_counters.readDestBytes, m_counters.ioReadBytes);
        for (int i = 0; i < 8; ++i)
          if (complete[i])
          {
            if (const void* kept = m_levelTiles->find(childFile[i]))
              children[i] = kept;
            else
              inputTile(childFile[i], static_cast<size_t>(m_tileSize), buffers.child[i], true);
          }
      }
      for (int i = 0; i < 8; ++i)
        if (present[i] && !complete[i])
          fillWithDefault(buffers.child[i], static_cast<size_t>(m_tileSize), m_parameters->getOutputDataFormat(),
                          m_parameters->getDefaultValue());
      if (numPresent > 0)
      {
        if (outputParent(pf, children, present, buffers.parent, true))
          fileIds.push_back(pf);
      }
    }
    ++m_numTilesGenerated;
    checkProgress();
    ++done;
    if (m_abort)
    {
      abortConversion();
      break;
    }
    if (done >= toBuild)
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Programmatic writes

void SoConverter::buildTile(const SbBox3i32& S, const void* subVolumeBuffer, const SbBox3i32& P, void* tileData,
                            const SbBox3i32& I)
{
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbVec3i32 E = S.getMax() - S.getMin() + SbVec3i32(1, 1, 1);
  const size_t s = size_t(m_dataSize);
  const SbVec3i32 imin = I.getMin(), imax = I.getMax(), smin = S.getMin(), pmin = P.getMin();
  const size_t rowBytes = size_t(imax[0] - imin[0] + 1) * s;
  const char* src = static_cast<const char*>(subVolumeBuffer);
  char* dst = static_cast<char*>(tileData);
  for (int dz = 0; dz <= imax[2] - imin[2]; ++dz)
    for (int dy = 0; dy <= imax[1] - imin[1]; ++dy)
    {
      const size_t from = ((size_t(imin[2] - smin[2] + dz) * E[1] + size_t(imin[1] - smin[1] + dy)) * E[0] + size_t(imin[0] - smin[0])) * s;
      const size_t to = ((size_t(imin[2] - pmin[2] + dz) * T[1] + size_t(imin[1] - pmin[1] + dy)) * T[0] + size_t(imin[0] - pmin[0])) * s;
      std::memcpy(dst + to, src + from, rowBytes);
    }
}

int SoConverter::writeSubVolume(const SbBox3i32& subVolume, const void* data, bool doLowerResolution, bool)
{
  TileBuffers buffers(static_cast<size_t>(m_tileSize));
  const SbVec3i32 T = m_parameters->getTileDim();
  const SbVec3i32& D = m_volumeDimension;
  const int first = m_JZTTopo->getSumFileIDsAtDepth(m_levelMax - 1);
  const int count = m_JZTTopo->getNumFileIDsAtDepth(m_levelMax);
  int64_t lastParent = -1;
  int siblings = 0;
  bool hadPartial = false;
  std::vector<int> written;
  const SbVec3i32 smin = subVolume.getMin(), smax = subVolume.getMax();
  for (int f = first; f < first + count; ++f)
  {
    const SoJZTTileID tile = m_JZTTopo->getTileID(f);
    const SbBox3i32 P = m_JZTTopo->getTilePos(tile);
    const SbVec3i32 pmin = P.getMin(), pmax = P.getMax();
    SbVec3i32 imin, imax, cmax;
    bool intersects = true;
    for (int a = 0; a < 3; ++a)
    {
      imin[a] = std::max(pmin[a], smin[a]);
      imax[a] = std::min(pmax[a], smax[a]);
      cmax[a] = std::min(pmax[a], D[a] - 1);
      intersects = intersects && imin[a] <= imax[a];
    }
    if (!intersects)
      continue;
    const int octant = static_cast<int>((tile.getID() - 1) % 8);
    const int64_t parent = (tile.getID() - 1) >> 3;
    if (parent == lastParent)
      ++siblings;
    else
    {
      lastParent = parent;
      siblings = 1;
    }
    const bool partial = !(imin == pmin && imax == pmax) && !(imin == pmin && imax == cmax);
    hadPartial = hadPartial || partial;
    void* buffer = buffers.child[octant];
    if (partial && m_bitFile->readBit(f))
      inputTile(f, static_cast<size_t>(m_tileSize), buffer, true);
    else
      std::memset(buffer, 0, static_cast<size_t>(m_tileSize));
    buildTile(subVolume, data, P, buffer, SbBox3i32(imin, imax));
    addTileStatistics(f, pmin, buffer, false, true);
    if (outputTile(f, static_cast<size_t>(m_tileSize), buffer, true))
      written.push_back(f);
    toMachineOrder(buffer);
    if (siblings == 8 && doLowerResolution && !hadPartial && m_levelMax > 0)
    {
      int present[8] = {1, 1, 1, 1, 1, 1, 1, 1};
      std::memset(buffers.parent, 0, static_cast<size_t>(m_tileSize));
      sampleTile(T, 0, buffers.child, present, buffers.parent);
      const int pf = m_JZTTopo->getFileID(SoJZTTileID(parent));
      if (outputTile(pf, static_cast<size_t>(m_tileSize), buffers.parent, true))
        written.push_back(pf);
    }
  }
  updateFileCompletion(written);
  if (m_stat && m_parameters->isHistogramEnabled() && !m_statFromSource)
  {
    const SbVec3i32 extent = smax - smin + SbVec3i32(1, 1, 1);
    SoLocalCpuBufferObject local(const_cast<void*>(data), size_t(extent[0]) * extent[1] * extent[2] * size_t(m_dataSize));
    m_stat->addValues(&local, extent);
  }
  return m_writeFailed ? CVT_NOT_ENOUGH_DISK_SPACE : 0;
}

int SoConverter::writeSubVolume(const SbBox3i32& subVolume, SoBufferObject* dataBuffer, bool doLowerResolution,
                                bool doOverlappingTiles)
{
  SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
  dataBuffer->map(cpu.ptr(), SoBufferObject::READ_ONLY);
  const int r = writeSubVolume(subVolume, cpu->map(SoBufferObject::READ_ONLY), doLowerResolution, doOverlappingTiles);
  cpu->unmap();
  dataBuffer->unmap(cpu.ptr());
  return r;
}

int SoConverter::writeTile(const SoJZTTileID& tileID, void* data)
{
  const int f = m_JZTTopo->getFileID(tileID);
  if (f < 0 || f >= m_numTilesToGenerate)
  {
    SoDebugError::post("SoConverter::writeTile", "Specified tileID does not correspond to any fileID.");
    return -1;
  }
  const bool finest = m_JZTTopo->level(tileID) == m_levelMax;
  const SbVec3i32 origin = m_JZTTopo->getTileOrigin(tileID.getID());
  if (finest)
    addTileStatistics(f, origin, data, m_stat && m_parameters->isHistogramEnabled() && !m_statFromSource, true);
  std::vector<int> written;
  if (outputTile(f, static_cast<size_t>(m_tileSize), data, true))
    written.push_back(f);
  // The caller's buffer is left in the machine's order.
  toMachineOrder(data);
  updateFileCompletion(written);
  return m_writeFailed ? CVT_NOT_ENOUGH_DISK_SPACE : 0;
}

int SoConverter::writeTile(const SoJZTTileID& tileID, SoBufferObject* dataBuffer)
{
  if (dataBuffer->getSize() < m_tileSize)
  {
    std::printf("writeTile: Error the tile is larger than the specified buffer\n");
    return CVT_INPUT_PARAMS_PROBLEM;
  }
  SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
  dataBuffer->map(cpu.ptr(), SoBufferObject::READ_ONLY);
  // The tile is written from a copy: the caller's buffer is read only.
  std::vector<unsigned char> copy(static_cast<size_t>(m_tileSize));
  std::memcpy(copy.data(), cpu->map(SoBufferObject::READ_ONLY), copy.size());
  cpu->unmap();
  dataBuffer->unmap(cpu.ptr());
  return writeTile(tileID, copy.data());
}

void SoConverter::toMachineOrder(void* tile)
{
  if (m_parameters->getTargetWordFormat() != m_currentWordFormat)
    SiFileManage::swapBytesN(tile, static_cast<size_t>(m_tileSize) / size_t(m_dataSize), m_dataSize);
}

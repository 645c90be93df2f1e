#include <JZT/readers/SoVRJztFileBorderReader.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoRef.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

SO_FIELDCONTAINER_SOURCE(SoVRJztFileBorderReader);

namespace
{
int nextPow2(int v)
{
  int p = 1;
  while (p < v)
    p <<= 1;
  return p;
}

bool intersect(const SbBox3i32& a, const SbBox3i32& b, SbBox3i32& result)
{
  SbVec3i32 lo, hi;
  for (int i = 0; i < 3; ++i)
  {
    lo[i] = std::max(a.getMin()[i], b.getMin()[i]);
    hi[i] = std::min(a.getMax()[i], b.getMax()[i]);
    if (lo[i] > hi[i])
      return false;
  }
  result = SbBox3i32(lo, hi);
  return true;
}

// Index, neighbours and weight of a normalised position on an axis of n samples.
struct AxisSample
{
  int nearest, lower, upper;
  float weight;
};

AxisSample sampleAxis(float p, int n)
{
  AxisSample s;
  s.nearest = std::min(int(float(n) * p), n - 1);
  const float position = float(n) * p - 0.5f;
  s.lower = std::min(std::max(int(position), 0), n - 1);
  s.upper = std::min(std::max(int(position) + 1, 0), n - 1);
  s.weight = position - std::floor(position);
  return s;
}

float trilinear(const float c[2][2][2], float fx, float fy, float fz)
{
  return ((c[0][0][0] * (1 - fz) + c[0][0][1] * fz) * (1 - fy) + (c[0][1][0] * (1 - fz) + c[0][1][1] * fz) * fy) *
           (1 - fx) +
         ((c[1][0][0] * (1 - fz) + c[1][0][1] * fz) * (1 - fy) + (c[1][1][0] * (1 - fz) + c[1][1][1] * fz) * fy) * fx;
}

template <typename T>
T toSample(float v)
{
  if constexpr (std::is_floating_point_v<T>)
    return T(v);
  else
  {
    const float lo = float(std::numeric_limits<T>::min()), hi = float(std::numeric_limits<T>::max());
    return T(std::max(lo, std::min(hi, std::trunc(v))));
  }
}
} // namespace

void SoVRJztFileBorderReader::SoJZTBorderTopoOctree::init(const SbVec3i32& dimension, const SbVec3i32& tileDim,
                                                          int border)
{
  SoJZTTopoOctree::init(dimension, tileDim, border);
  const int levels = getLevelMax();
  SbVec3i32 t = tileDim;
  if (dimension[2] < tileDim[2])
    t[2] = nextPow2(dimension[2]);
  m_deltaZQln8.clear();
  for (int l = 0; l <= levels; ++l)
  {
    if (t[2] == t[0])
      m_deltaZQln8.push_back(0);
    else
    {
      const int depth = std::max(1, t[2] - border);
      const int sizeZ = (depth << (levels - l)) + border;
      m_deltaZQln8.push_back(sizeZ - depth);
    }
  }
}

SbBox3i32 SoVRJztFileBorderReader::SoJZTBorderTopoOctree::getTilePos(const SoJZTTileID& tileID) const
{
  SbBox3i32 box = SoJZTTopoOctree::getTilePos(tileID);
  const int l = level(tileID);
  if (l >= 0 && size_t(l) < m_deltaZQln8.size())
    box.getMax()[2] += m_deltaZQln8[size_t(l)];
  return box;
}

void SoVRJztFileBorderReader::initClass()
{
  if (!classTypeId.isBad())
    return;
  if (SoVRJztFileReader::getClassTypeId().isBad())
  {
    SoDebugError::post("SoVRJztFileBorderReader::initClass",
                       "SoVRJztFileBorderReader initialized before parent class SoVRJztFileReader\n");
    SoVRJztFileReader::initClass();
  }
  SO_FIELDCONTAINER_INIT_CLASS(SoVRJztFileBorderReader, "VRJztFileBorderReader", SoVRJztFileReader);
}

void SoVRJztFileBorderReader::exitClass()
{
  SO_FIELDCONTAINER_EXIT_CLASS(SoVRJztFileBorderReader);
}

SoVRJztFileBorderReader::SoVRJztFileBorderReader()
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoVRJztFileBorderReader);
  m_size = SbBox3f(SbVec3f(-1, -1, -1), SbVec3f(1, 1, 1));
  m_dim.setValue(0, 0, 0);
  m_bytesPerVoxel = 1;
  m_tileSize.setValue(0, 0, 0);
  m_internalJztReader = new SoVRJztFileReader;
  m_internalJztReader->ref();
  m_dataConverted = TRUE;
}

SoVRJztFileBorderReader::~SoVRJztFileBorderReader()
{
  m_internalJztReader->unref();
}

int SoVRJztFileBorderReader::setFilename(const SbString& filename)
{
  const int opened = SoVRJztFileReader::setFilename(filename);
  m_topoOctreeVirtual.reset();
  m_topoOcotreeReal.reset();
  const int internal = m_internalJztReader->setFilename(filename);
  m_internalJztReader->getTileSize(m_tileSize);
  getDataChar(m_size, m_borderType, m_dim);
  return opened != RD_NO_ERROR ? opened : internal;
}

SoVolumeReader::ReadError SoVRJztFileBorderReader::getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim)
{
  SbBox3f extent;
  SoDataSet::DataType fileType = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 fileDim;
  const ReadError result = m_internalJztReader->getDataChar(extent, fileType, fileDim);
  if (result == RD_NO_ERROR)
  {
    m_size = extent;
    m_borderType = fileType;
    m_dim = fileDim;
    if (!m_topoOcotreeReal)
    {
      m_internalJztReader->getTileSize(m_tileSize);
      m_topoOcotreeReal = std::make_unique<SoJZTBorderTopoOctree>();
      m_topoOcotreeReal->init(m_dim, m_tileSize, m_internalJztReader->getBorderFlag());
      m_topoOctreeVirtual = std::make_unique<SoJZTBorderTopoOctree>();
      m_topoOctreeVirtual->init(m_dim, m_tileSize, 0);
    }
  }
  SbBox3f ignoredSize;
  SoDataSet::DataType ignoredType;
  SbVec3i32 ignoredDim;
  SoJZTReader::getDataChar(ignoredSize, ignoredType, ignoredDim);
  type = m_borderType;
  size = m_size;
  dim = m_dim;
  SbVec3i32 tile;
  if (getTileSize(tile))
    for (int a = 0; a < 3; ++a)
      m_tileSizePow2[a] = nextPow2(m_tileSize[a]);
  return result;
}

SbBool SoVRJztFileBorderReader::getTileSize(SbVec3i32& size)
{
  SbVec3i32 tile;
  if (!m_internalJztReader->getTileSize(tile))
    return FALSE;
  m_tileSize = tile;
  size = tile;
  return TRUE;
}

SoBufferObject* SoVRJztFileBorderReader::readTile(int index, const SbBox3i32& tilePosition)
{
  if (m_internalJztReader->getBorderFlag() == 0)
    return m_internalJztReader->readTile(index, tilePosition);
  auto* buffer = new SoCpuBufferObject;
  buffer->setSize(size_t(m_tileSizePow2[0]) * size_t(m_tileSizePow2[1]) * size_t(m_tileSizePow2[2]) *
                  size_t(getDataSize())); // zero bytes where no stored tile reaches
  if (void* data = buffer->map(SoBufferObject::SET))
  {
    readTile(index, tilePosition, data);
    buffer->unmap();
  }
  return buffer;
}

SbBox3i32 SoVRJztFileBorderReader::handleBorders(const SbBox3i32& box, int border) const
{
  SbBox3i32 trimmed = box;
  for (int a = 0; a < 3; ++a)
  {
    const int clampedMax = std::min(std::max(box.getMax()[a], 0), m_dim[a] - 1);
    if (clampedMax != m_dim[a] - 1 && border > 0)
      trimmed.getMax()[a] -= border;
  }
  return trimmed;
}

template <typename T>
void SoVRJztFileBorderReader::copyTile(const SbBox3i32& R, const SbBox3i32& S, const SbBox3i32& V,
                                       const SbBox3i32& Vc, bool finest, const unsigned char* source,
                                       unsigned char* dest) const
{
  const SbVec3i32& n = m_tileSize;
  const auto* in = reinterpret_cast<const T*>(source);
  auto* out = reinterpret_cast<T*>(dest);
  if (finest)
  {
    const SbVec3i32 srcMin = R.getMin() - S.getMin();
    const SbVec3i32 dst = R.getMin() - Vc.getMin();
    // The overlap, kept within the stored tile and the destination tile (a stored box may
    // reach further along Z than the tile holds).
    SbVec3i32 count;
    for (int a = 0; a < 3; ++a)
    {
      if (srcMin[a] < 0 || dst[a] < 0)
        return;
      count[a] = std::min({R.getMax()[a] - R.getMin()[a] + 1, n[a] - srcMin[a], n[a] - dst[a]});
      if (count[a] <= 0)
        return;
    }
    for (int z = 0; z < count[2]; ++z)
      for (int y = 0; y < count[1]; ++y)
      {
        const size_t from =
          size_t(srcMin[0]) + (size_t(srcMin[1] + y) + size_t(srcMin[2] + z) * size_t(n[1])) * size_t(n[0]);
        const size_t to = size_t(dst[0]) + (size_t(dst[1] + y) + size_t(dst[2] + z) * size_t(n[1])) * size_t(n[0]);
        std::memcpy(out + to, in + from, size_t(count[0]) * sizeof(T));
      }
    return;
  }
  float srcMin[3], srcMax[3], step[3];
  int dMin[3], dMax[3];
  for (int a = 0; a < 3; ++a)
  {
    const float fs = 1.f / float(std::max(1, S.getMax()[a] - S.getMin()[a]));
    const float fv = 1.f / float(std::max(1, V.getMax()[a] - V.getMin()[a]));
    srcMin[a] = float(R.getMin()[a] - S.getMin()[a]) * fs;
    srcMax[a] = float(R.getMax()[a] - S.getMin()[a]) * fs;
    const float dstMin = float(R.getMin()[a] - V.getMin()[a]) * fv, dstMax = float(R.getMax()[a] - V.getMin()[a]) * fv;
    dMin[a] = std::min(int(std::floor(float(n[a]) * dstMin)), n[a] - 1);
    dMax[a] = std::min(int(std::floor(float(n[a]) * dstMax)), n[a] - 1);
    step[a] = (srcMax[a] - srcMin[a]) / float(dMax[a] - dMin[a] + 1);
  }
  const auto at = [&](int x, int y, int z) { return in[x + (y + z * n[1]) * n[0]]; };
  const bool rgba = std::is_same_v<T, uint32_t> && const_cast<SoVRJztFileBorderReader*>(this)->isRGBA();
  float w = srcMin[2];
  for (int z = dMin[2]; z <= dMax[2]; ++z, w += step[2])
  {
    const AxisSample sz = sampleAxis(w, n[2]);
    float v = srcMin[1];
    for (int y = dMin[1]; y <= dMax[1]; ++y, v += step[1])
    {
      const AxisSample sy = sampleAxis(v, n[1]);
      float u = srcMin[0];
      for (int x = dMin[0]; x <= dMax[0]; ++x, u += step[0])
      {
        const AxisSample sx = sampleAxis(u, n[0]);
        T& target = out[x + y * n[0] + z * n[0] * n[1]];
        if (m_buildMethod == DECIMATION)
        {
          target = at(sx.nearest, sy.nearest, sz.nearest);
          continue;
        }
        const int xs[2] = {sx.lower, sx.upper}, ys[2] = {sy.lower, sy.upper}, zs[2] = {sz.lower, sz.upper};
        if (rgba)
        {
          uint32_t packed = 0;
          for (int channel = 0; channel < 4; ++channel)
          {
            float c[2][2][2];
            for (int i = 0; i < 2; ++i)
              for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                  c[i][j][k] = float((uint32_t(at(xs[i], ys[j], zs[k])) >> (8 * channel)) & 0xFF);
            const float value = std::min(255.f, trilinear(c, sx.weight, sy.weight, sz.weight));
            packed |= uint32_t(value) << (8 * channel);
          }
          target = T(packed);
          continue;
        }
        float c[2][2][2];
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
              c[i][j][k] = float(at(xs[i], ys[j], zs[k]));
        target = toSample<T>(trilinear(c, sx.weight, sy.weight, sz.weight));
      }
    }
  }
}

void SoVRJztFileBorderReader::readTile(int index, const SbBox3i32& tilePosition, void* destBuffer)
{
  if (!m_topoOctreeVirtual || !m_topoOcotreeReal || !destBuffer)
    return;
  const int border = m_internalJztReader->getBorderFlag();
  if (index < 0 || index >= m_topoOctreeVirtual->getNumFileIDs())
    return;
  const SoJZTTileID id = m_topoOctreeVirtual->getTileID(index);
  const SbBox3i32 V = m_topoOctreeVirtual->getTilePos(id);
  SbBox3i32 Vc;
  if (!intersect(V, SbBox3i32(SbVec3i32(0, 0, 0), m_dim - SbVec3i32(1, 1, 1)), Vc))
    return;
  const int lvl = m_topoOctreeVirtual->level(id);
  const bool finest = lvl == m_topoOctreeVirtual->getLevelMax();
  const int realLevel = finest ? m_topoOcotreeReal->getLevelMax() : lvl;

  // Stored tiles of that level whose trimmed boxes meet the requested one, in id order.
  std::vector<SoJZTTileID> tiles;
  const int64_t firstId = realLevel == 0 ? 0 : m_topoOcotreeReal->getSumTilesAtDepth(realLevel - 1);
  const int64_t count = m_topoOcotreeReal->getNumTilesAtDepth(realLevel);
  for (int64_t t = firstId; t < firstId + count; ++t)
  {
    if (t != 0 && m_topoOcotreeReal->getFileID(t) <= 0)
      continue;
    SbBox3i32 box = m_topoOcotreeReal->getTilePos(t);
    box.getMax() -= SbVec3i32(border, border, border);
    SbBox3i32 overlap;
    if (intersect(box, Vc, overlap))
      tiles.emplace_back(t);
  }

  auto* dest = static_cast<unsigned char*>(destBuffer);
  for (const SoJZTTileID& tile : tiles)
  {
    SoRef<SoBufferObject> stored = m_internalJztReader->readTile(m_topoOcotreeReal->getFileID(tile), tilePosition);
    if (!stored)
      continue;
    SoRef<SoCpuBufferObject> cpu = new SoCpuBufferObject;
    stored->map(cpu.ptr(), SoBufferObject::READ_ONLY);
    const auto* samples = static_cast<const unsigned char*>(cpu->map(SoBufferObject::READ_ONLY));
    const size_t needed = size_t(m_tileSize[0]) * size_t(m_tileSize[1]) * size_t(m_tileSize[2]) *
                          size_t(SoDataSet::dataSize(m_borderType));
    SbBox3i32 R;
    const SbBox3i32 S = handleBorders(m_topoOcotreeReal->getTilePos(tile), border);
    if (samples && cpu->getSize() >= needed && intersect(S, V, R))
    {
      switch (m_borderType)
      {
      case SoDataSet::UNSIGNED_BYTE: copyTile<uint8_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::UNSIGNED_SHORT: copyTile<uint16_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::UNSIGNED_INT32: copyTile<uint32_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::SIGNED_BYTE: copyTile<int8_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::SIGNED_SHORT: copyTile<int16_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::SIGNED_INT32: copyTile<int32_t>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::FLOAT: copyTile<float>(R, S, V, Vc, finest, samples, dest); break;
      case SoDataSet::DOUBLE: copyTile<double>(R, S, V, Vc, finest, samples, dest); break;
      }
    }
    if (samples)
      cpu->unmap();
    stored->unmap(cpu.ptr());
  }
}

#pragma once
// Sources and references of the converter tests: a reader of an analytic volume, a converter
// fed by it (optionally stopping at a fraction of the run), and the expected tiles of every
// level computed straight from the volume's values.

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/converters/SoBaseJZTConverter.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoVolumeReader.h>

#include <Quillon/SoRef.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace qln::jzt::test {

using VoxelFunction = std::function<unsigned(int x, int y, int z)>;

// Voxels of a function, 8 or 16 bits, delivered by sub-slices.
class FieldReader : public SoVolumeReader
{
  SO_FIELDCONTAINER_HEADER(FieldReader);

public:
  static void initClass()
  {
    if (classTypeId.isBad())
    {
      SO_FIELDCONTAINER_INIT_CLASS(FieldReader, "FieldReader", SoVolumeReader);
    }
  }
  FieldReader() { SO_FIELDCONTAINER_CONSTRUCTOR(FieldReader); }
  void setField(const SbVec3i32& dim, SoDataSet::DataType type, VoxelFunction f)
  {
    m_dim = dim;
    m_type = type;
    m_f = std::move(f);
  }
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override
  {
    size = SbBox3f(SbVec3f(0, 0, 0), SbVec3f(float(m_dim[0]), float(m_dim[1]), float(m_dim[2])));
    type = m_type;
    dim = m_dim;
    return RD_NO_ERROR;
  }
  void getSubSlice(const SbBox2i32& box, int z, void* data) override
  {
    ++subSliceReads;
    unsigned char* out = static_cast<unsigned char*>(data);
    const int s = SoDataSet::dataSize(m_type);
    for (int y = box.getMin()[1]; y <= box.getMax()[1]; ++y)
      for (int x = box.getMin()[0]; x <= box.getMax()[0]; ++x, out += s)
      {
        const unsigned v = m_f(x, y, z);
        if (s == 1)
          *out = static_cast<unsigned char>(v);
        else
        {
          const uint16_t w = static_cast<uint16_t>(v);
          std::memcpy(out, &w, 2);
        }
      }
  }
  int subSliceReads = 0;

private:
  SbVec3i32 m_dim;
  SoDataSet::DataType m_type = SoDataSet::UNSIGNED_BYTE;
  VoxelFunction m_f;
};

// A converter of a FieldReader; abortAt in (0, 1) stops the run at that fraction of tiles.
class FieldConverter : public SoBaseJZTConverter
{
public:
  FieldConverter(const SbVec3i32& dim, SoDataSet::DataType type, VoxelFunction f) : m_dim(dim), m_type(type), m_f(std::move(f)) {}
  float abortAt = 0.f;
  int lastReaderReads = 0;

protected:
  SoVolumeReader* getReader(const SbString&, const SbString&) override
  {
    FieldReader* r = new FieldReader;
    r->setField(m_dim, m_type, m_f);
    m_last = r;
    return r;
  }
  void endConversion() override
  {
    if (m_last)
      lastReaderReads = m_last->subSliceReads;
    m_last = nullptr;
    SoBaseJZTConverter::endConversion();
  }
  Abort progress(int done, int total) override
  {
    return abortAt > 0.f && float(done) / float(total) >= abortAt ? CVT_ABORT : CVT_CONTINUE;
  }

private:
  SbVec3i32 m_dim;
  SoDataSet::DataType m_type;
  VoxelFunction m_f;
  FieldReader* m_last = nullptr;
};

// Expected tiles of every file id, 8-bit volumes, tile dimensions even.
class ReferencePyramid
{
public:
  ReferencePyramid(const SbVec3i32& dim, const SbVec3i32& tile, VoxelFunction f, int pond /* 0: decimation */)
    : m_tile(tile), m_f(std::move(f)), m_pond(pond)
  {
    m_topo.init(dim, tile, 0);
    m_dim = dim;
    m_tiles.resize(size_t(m_topo.getNumFileIDs()));
    for (int f = m_topo.getNumFileIDs() - 1; f >= 0; --f)
      build(f);
  }
  const std::vector<unsigned char>& tile(int fileId) const { return m_tiles[size_t(fileId)]; }
  const SoJZTTopoOctree& topo() const { return m_topo; }

private:
  size_t index(int x, int y, int z) const { return (size_t(z) * m_tile[1] + size_t(y)) * m_tile[0] + size_t(x); }

  void build(int f)
  {
    const SoJZTTileID id = m_topo.getTileID(f);
    std::vector<unsigned char>& out = m_tiles[size_t(f)];
    out.assign(size_t(m_tile[0]) * m_tile[1] * m_tile[2], 0);
    if (m_topo.level(id) == m_topo.getLevelMax())
    {
      const SbVec3i32 o = m_topo.getTileOrigin(id.getID());
      for (int z = 0; z < m_tile[2]; ++z)
        for (int y = 0; y < m_tile[1]; ++y)
          for (int x = 0; x < m_tile[0]; ++x)
            out[index(x, y, z)] = static_cast<unsigned char>(m_f(std::min(o[0] + x, m_dim[0] - 1),
                                                                 std::min(o[1] + y, m_dim[1] - 1),
                                                                 std::min(o[2] + z, m_dim[2] - 1)));
      return;
    }
    const unsigned char* child[8] = {};
    for (int c = 0; c < 8; ++c)
    {
      const int cf = m_topo.getFileID(SoJZTTileID(8 * id.getID() + 1 + c));
      child[c] = cf >= 0 ? m_tiles[size_t(cf)].data() : nullptr;
    }
    for (int z = 0; z < m_tile[2]; ++z)
      for (int y = 0; y < m_tile[1]; ++y)
        for (int x = 0; x < m_tile[0]; ++x)
          out[index(x, y, z)] = value(child, x, y, z);
  }

  // A parent voxel: sampled from its child, or the edge of a present neighbour along x, then y.
  unsigned char value(const unsigned char* const* child, int x, int y, int z) const
  {
    const SbVec3i32 h(m_tile[0] / 2, m_tile[1] / 2, m_tile[2] / 2);
    const int xh = x >= h[0], yh = y >= h[1], zh = z >= h[2];
    const int m = xh | (yh << 1) | (zh << 2);
    if (child[m])
      return sample(child[m], x - xh * h[0], y - yh * h[1], z - zh * h[2], h);
    if (xh && child[m ^ 1])
      return value(child, h[0] - 1, y, z);
    if (yh && child[m ^ 2])
      return value(child, x, h[1] - 1, z);
    if (xh && yh && child[m ^ 3])
      return value(child, h[0] - 1, h[1] - 1, z);
    return 0;
  }

  unsigned char sample(const unsigned char* c, int i, int j, int k, const SbVec3i32& h) const
  {
    const int cx = 2 * i, cy = 2 * j, cz = 2 * k;
    auto at = [&](int x, int y, int z) { return float(c[index(x, y, z)]); };
    if (m_pond == 0)
      return c[index(cx, cy, cz)];
    // Every axis neighbour weighs one, inside the region only.
    float sum = at(cx, cy, cz) * float(m_pond), weight = float(m_pond);
    const int pos[3] = {i, j, k};
    for (int a = 0; a < 3; ++a)
      for (int d : {-1, 1})
      {
        if (pos[a] + d < 0 || pos[a] + d >= h[a])
          continue;
        int p[3] = {cx, cy, cz};
        p[a] += d;
        sum += at(p[0], p[1], p[2]);
        weight += 1.f;
      }
    return static_cast<unsigned char>(static_cast<int>(sum / weight));
  }

  SoJZTTopoOctree m_topo;
  SbVec3i32 m_dim;
  SbVec3i32 m_tile;
  VoxelFunction m_f;
  int m_pond;
  std::vector<std::vector<unsigned char>> m_tiles;
};

} // namespace qln::jzt::test

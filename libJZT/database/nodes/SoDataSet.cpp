#include <JZT/nodes/SoDataSet.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/readers/SoVolumeReader.h>

#include <Quillon/SoBufferObject.h>

#include <algorithm>
#include <cstring>

SoDataSet::SoDataSet() = default;

SoDataSet::~SoDataSet()
{
  if (m_reader)
    m_reader->unref();
}

void SoDataSet::setReader(SoVolumeReader* reader)
{
  if (reader)
    reader->ref();
  if (m_reader)
    m_reader->unref();
  m_reader = reader;
  m_topology.reset();
  SbBox3f box;
  DataType type;
  SbVec3i32 dimension;
  if (describe(box, type, dimension))
    extent.setValue(box);
}

void SoDataSet::setTileDimension(const SbVec3i32& tileDimension)
{
  m_tileDimension = tileDimension;
  m_topology.reset();
}

bool SoDataSet::describe(SbBox3f& box, DataType& type, SbVec3i32& dimension) const
{
  return m_reader && m_reader->getDataChar(box, type, dimension) == SoVolumeReader::RD_NO_ERROR;
}

SbVec3i32 SoDataSet::getDimension() const
{
  SbBox3f box;
  DataType type;
  SbVec3i32 dimension;
  return describe(box, type, dimension) ? dimension : SbVec3i32(0, 0, 0);
}

SoDataSet::DataType SoDataSet::getDataType() const
{
  SbBox3f box;
  DataType type;
  SbVec3i32 dimension;
  return describe(box, type, dimension) ? type : UNSIGNED_BYTE;
}

int SoDataSet::getDatumSize() const
{
  return m_reader ? m_reader->getDataSize() : 0;
}

SoJZTTopoOctree& SoDataSet::topology()
{
  if (!m_topology)
  {
    m_topology = std::make_unique<SoJZTTopoOctree>();
    m_topology->init(getDimension(), m_tileDimension, 0);
  }
  return *m_topology;
}

void SoDataSet::buildTile(const SoJZTTileID& tileId, SoBufferObject* buffer)
{
  if (!buffer || !m_reader)
    return;
  SoJZTTopoOctree& topo = topology();
  const size_t voxel = size_t(std::max(0, getDatumSize()));
  const SbVec3i32& t = m_tileDimension;
  buffer->setSize(size_t(t[0]) * size_t(t[1]) * size_t(t[2]) * voxel);
  if (!topo.isInitialized() || voxel == 0 || tileId.getID() < 0 || topo.getFileID(tileId) < 0)
    return;
  auto* out = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
  if (!out)
    return;
  std::memset(out, 0, buffer->getSize());
  const SbVec3i32 dim = topo.getVolumeDimensions();
  const SbVec3i32 origin = topo.getTileOrigin(tileId.getID());
  const int s = topo.getLevelMax() - topo.level(tileId);
  // The tile's columns and rows inside the volume, at full resolution.
  const int xEnd = std::min(dim[0] - 1, origin[0] + ((t[0] - 1) << s));
  const int yEnd = std::min(dim[1] - 1, origin[1] + ((t[1] - 1) << s));
  const int columns = (xEnd - origin[0]) / (1 << s) + 1;
  const SbBox2i32 area(SbVec2i32(origin[0], origin[1]), SbVec2i32(xEnd, yEnd));
  const size_t areaWidth = size_t(xEnd - origin[0] + 1);
  std::vector<unsigned char> slice(areaWidth * size_t(yEnd - origin[1] + 1) * voxel);
  for (int k = 0; k < t[2]; ++k)
  {
    const int z = origin[2] + (k << s);
    if (z >= dim[2])
      break;
    m_reader->getSubSlice(area, z, slice.data());
    for (int j = 0; j < t[1] && origin[1] + (j << s) <= yEnd; ++j)
      for (int i = 0; i < columns; ++i)
        std::memcpy(out + ((size_t(k) * size_t(t[1]) + size_t(j)) * size_t(t[0]) + size_t(i)) * voxel,
                    slice.data() + ((size_t(j) << s) * areaWidth + (size_t(i) << s)) * voxel, voxel);
  }
  buffer->unmap();
}

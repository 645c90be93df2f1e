#include <JZT/readers/SoRetilingReader.h>

#include <JZT/tiles/SoCpuBufferUniform.h>

#include <JZTP/SoDataSetImpl.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/SoRef.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

SO_FIELDCONTAINER_SOURCE(SoRetilingReader);

bool quillon::impl::SoDataSetImpl::canUseAnyTileSize(SoVolumeReader* reader)
{
  static std::once_flag once;
  static bool useConvertedTileSize = false;
  std::call_once(once, [] {
    useConvertedTileSize = SoPreferences::getBool("JZT_USE_CONVERTED_READERS_TILE_SIZE", FALSE) != FALSE;
  });
  if (!reader)
    return false;
  return !reader->isDataConverted() || (!useConvertedTileSize && reader->isRetilingSupported.getValue());
}

SoVolumeReader* quillon::impl::SoDataSetImpl::createRetilingReader(SoVolumeReader* srcReader)
{
  if (!srcReader || !srcReader->isDataConverted() || !canUseAnyTileSize(srcReader))
    return srcReader;
  auto* retiling = new SoRetilingReader;
  retiling->srcReader.setValue(srcReader);
  return retiling;
}

namespace
{
int ceilDiv(int64_t a, int64_t b)
{
  return static_cast<int>((a + b - 1) / b);
}

bool isPowerOf2(int v)
{
  return v > 0 && (v & (v - 1)) == 0;
}

// One source tile overlapping the delivered tile.
struct SubTileInfo
{
  SoRef<SoBufferObject> dataBuffer;
  SbVec3i32 posMin;
  int fileId = -1;
};
} // namespace

void SoRetilingReader::initClass()
{
  if (!classTypeId.isBad())
    return;
  if (SoVolumeReader::getClassTypeId().isBad())
  {
    SoDebugError::post("SoRetilingReader::initClass", "SoRetilingReader initialized before parent class SoVolumeReader\n");
    SoVolumeReader::initClass();
  }
  SO_FIELDCONTAINER_INIT_CLASS(SoRetilingReader, "RetilingReader", SoVolumeReader);
}

void SoRetilingReader::exitClass()
{
  SO_FIELDCONTAINER_EXIT_CLASS(SoRetilingReader);
}

SoRetilingReader::SoRetilingReader()
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoRetilingReader);
  SO_FIELDCONTAINER_ADD_FIELD(srcReader, (nullptr));
  SO_FIELDCONTAINER_ADD_FIELD(tileDimension, (SbVec3i32(128, 128, 128)));
}

SoVolumeReader* SoRetilingReader::source() const
{
  SoFieldContainer* container = srcReader.getValue();
  return (container && container->isOfType(SoVolumeReader::getClassTypeId())) ? static_cast<SoVolumeReader*>(container)
                                                                               : nullptr;
}

SbVec3i32 SoRetilingReader::sourceTileSize() const
{
  SbVec3i32 size(0, 0, 0);
  if (SoVolumeReader* src = source())
    if (!src->getTileSize(size))
      size.setValue(0, 0, 0);
  return size;
}

bool SoRetilingReader::isActive()
{
  SoVolumeReader* src = source();
  assert(src != nullptr && "srcReader.getValue() != nullptr");
  return src && tileDimension.getValue() != sourceTileSize();
}

void SoRetilingReader::updateReader()
{
  if (m_cachedSource != srcReader.getValue())
  {
    m_cachedSource = srcReader.getValue();
    m_cachedDimsDirty = true;
  }
  const SbVec3i32 sourceTile = sourceTileSize();
  if (m_cachedDimsDirty)
  {
    SbBox3f extent;
    SoDataSet::DataType type;
    SbVec3i32 dim;
    if (getDataChar(extent, type, dim) == RD_NO_ERROR)
    {
      m_cachedDims = dim;
      m_cachedDimsDirty = false;
    }
    else
      m_cachedDims.setValue(0, 0, 0);
  }
  updateOctrees(m_cachedDims, sourceTile);
}

void SoRetilingReader::updateOctrees(const SbVec3i32& dimension, const SbVec3i32& sourceTile)
{
  const SbVec3i32 destinationTile = tileDimension.getValue();
  // Compared with the sizes the octrees were asked for (the thin-volume rule adapts their own).
  if (m_srcOctree && m_dstOctree && m_builtSourceTile == sourceTile && m_builtDestinationTile == destinationTile &&
      m_builtDimension == dimension)
    return;
  m_srcOctree.reset();
  m_dstOctree.reset();
  const SbVec3i32 zero(0, 0, 0);
  if (dimension == zero || sourceTile == zero)
    return;
  using quillon::impl::SoDataSetImpl;
  auto src = std::make_unique<SoJZTTopoOctree>();
  auto dst = std::make_unique<SoJZTTopoOctree>();
  src->useThinOptim(SoDataSetImpl::canUseAnyTileSize(source()->getInternalReader()) &&
                    (!isDataConverted() || sourceTile[2] != sourceTile[0]));
  dst->useThinOptim(SoDataSetImpl::canUseAnyTileSize(this) &&
                    (!isDataConverted() || destinationTile[2] != destinationTile[0]));
  src->init(dimension, sourceTile, 0);
  dst->init(dimension, destinationTile, 0);
  if (!src->isInitialized() || !dst->isInitialized())
    return;
  m_srcOctree = std::move(src);
  m_dstOctree = std::move(dst);
  m_builtDimension = dimension;
  m_builtSourceTile = sourceTile;
  m_builtDestinationTile = destinationTile;
}

SoBufferObject* SoRetilingReader::readTile(int fileId, const SbBox3i32& tileBox)
{
  return buildTile(fileId, tileBox);
}

SoBufferObject* SoRetilingReader::buildTile(int fileId, const SbBox3i32& tileBox)
{
  SoVolumeReader* src = source();
  const SbVec3i32 S = sourceTileSize();
  if (!src || S == SbVec3i32(0, 0, 0))
    return nullptr;
  SbBox3f extent;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim(0, 0, 0);
  if (getDataChar(extent, type, dim) != RD_NO_ERROR)
    dim.setValue(0, 0, 0);
  updateOctrees(dim, S);
  const SbVec3i32 D = tileDimension.getValue();
  if (!m_srcOctree || !m_dstOctree || S == D)
    return src->readTile(fileId, tileBox);
  if (fileId < 0 || fileId >= m_dstOctree->getNumFileIDs() || tileBox.isEmpty())
    return nullptr;

  const size_t b = static_cast<size_t>(std::max(1, getNumBytesPerDatum()));
  const size_t tileSize = size_t(D[0]) * size_t(D[1]) * size_t(D[2]) * b;
  const int rd = m_dstOctree->getLevelMax() - m_dstOctree->level(m_dstOctree->getTileID(fileId));
  const int rs = std::min(rd, m_srcOctree->getLevelMax());
  const int64_t Fd = int64_t(1) << rd, Fs = int64_t(1) << rs;
  const int f = 1 << (rd - rs);
  const SbVec3i32 E = m_srcOctree->getTileDimAtLevel(m_srcOctree->getLevelMax() - rs);

  std::vector<SubTileInfo> subTiles;
  subTiles.reserve(8);
  int first[3], end[3];
  for (int a = 0; a < 3; ++a)
  {
    first[a] = E[a] * (tileBox.getMin()[a] / E[a]);
    end[a] = std::min(dim[a], tileBox.getMax()[a] + 1);
  }
  for (int z = first[2]; z < end[2]; z += E[2])
    for (int y = first[1]; y < end[1]; y += E[1])
      for (int x = first[0]; x < end[0]; x += E[0])
      {
        SubTileInfo info;
        info.posMin.setValue(x, y, z);
        const SoJZTTileID tile = m_srcOctree->getTileID(info.posMin, rs);
        info.fileId = tile.getID() < 0 ? -1 : m_srcOctree->getFileID(tile);
        subTiles.push_back(std::move(info));
      }
  const auto readSource = [&](SubTileInfo& info) {
    const SbBox3i32 box(info.posMin, info.posMin + E - SbVec3i32(1, 1, 1));
    info.dataBuffer = src->readTile(info.fileId, box);
  };

  // Uniform test: every existing source tile a uniform buffer of one value.
  enum
  {
    UNDECIDED,
    UNIFORM,
    NOT_UNIFORM
  } state = UNDECIDED;
  bool empty = true;
  double common = 0.;
  for (SubTileInfo& info : subTiles)
  {
    if (info.fileId < 0)
      continue;
    readSource(info);
    if (!info.dataBuffer || info.dataBuffer->getSize() == 0)
    {
      state = NOT_UNIFORM;
      continue;
    }
    empty = false;
    if (!info.dataBuffer->isOfType(SoCpuBufferUniform::getClassTypeId()))
      state = NOT_UNIFORM;
    else
    {
      const double value = static_cast<SoCpuBufferUniform*>(info.dataBuffer.ptr())->getValue();
      if (state == UNDECIDED)
      {
        common = value;
        state = UNIFORM;
      }
      else if (state == UNIFORM && !(value == common))
        state = NOT_UNIFORM;
    }
    if (state == NOT_UNIFORM)
      break;
  }
  if (empty && state != NOT_UNIFORM)
    return nullptr;
  if (state == UNIFORM)
  {
    auto* uniform = new SoCpuBufferUniform(common, SbDataType(static_cast<SbDataType::DataType>(type)));
    uniform->setSize(tileSize);
    return uniform;
  }

  auto* result = new SoCpuBufferObject;
  result->setSize(tileSize); // zero bytes
  auto* out = static_cast<unsigned char*>(result->map(SoBufferObject::SET));
  for (SubTileInfo& info : subTiles)
  {
    if (info.fileId < 0)
      continue;
    if (!info.dataBuffer)
      readSource(info);
    if (!info.dataBuffer || info.dataBuffer->getSize() == 0)
      continue;
    int length[3], srcStart[3], dstStart[3];
    for (int a = 0; a < 3; ++a)
    {
      const int64_t pos = info.posMin[a], lo = tileBox.getMin()[a];
      length[a] = std::min({S[a], ceilDiv(end[a] - pos, Fd), ceilDiv(std::min<int64_t>(pos + E[a], end[a]) - lo, Fd)});
      srcStart[a] = ceilDiv(std::max<int64_t>(0, lo - pos), Fs);
      dstStart[a] = ceilDiv(std::max<int64_t>(0, pos - lo), Fd);
      // Stay inside both tiles whatever the sizes.
      length[a] = std::min(length[a], D[a] - dstStart[a]);
      length[a] = std::min(length[a], (S[a] - srcStart[a] + f - 1) / f);
    }
    const size_t sourceBytes = size_t(S[0]) * size_t(S[1]) * size_t(S[2]) * b;
    const auto* in = static_cast<const unsigned char*>(info.dataBuffer->map(SoBufferObject::READ_ONLY));
    if (in && info.dataBuffer->getSize() >= sourceBytes && length[0] > 0)
      for (int k = 0; k < length[2]; ++k)
        for (int j = 0; j < length[1]; ++j)
        {
          unsigned char* dst = out + ((size_t(dstStart[0]) + size_t(D[0]) * (size_t(dstStart[1] + j) +
                                                                            size_t(D[1]) * size_t(dstStart[2] + k))) * b);
          const unsigned char* row =
            in + ((size_t(srcStart[0]) + size_t(S[0]) * (size_t(srcStart[1] + j * f) +
                                                         size_t(S[1]) * size_t(srcStart[2] + k * f))) * b);
          if (f == 1)
            std::memcpy(dst, row, size_t(length[0]) * b);
          else
            for (int i = 0; i < length[0]; ++i)
              std::memcpy(dst + size_t(i) * b, row + size_t(i) * size_t(f) * b, b);
        }
    if (in)
      info.dataBuffer->unmap();
    info.dataBuffer = nullptr;
  }
  result->unmap();
  return result;
}

SbBool SoRetilingReader::readTile(int fileId, SoBufferObject* buffer, const SbBox3i32& tileBox)
{
  SoRef<SoBufferObject> tile = buildTile(fileId, tileBox);
  if (tile && buffer)
    buffer->memcpy(tile);
  return TRUE;
}

SbBool SoRetilingReader::readTile(int fileId, unsigned char*& data, const SbBox3i32& tileBox)
{
  SoRef<SoBufferObject> tile = buildTile(fileId, tileBox);
  if (tile && data && tile->getSize() > 0)
  {
    std::memcpy(data, tile->map(SoBufferObject::READ_ONLY), tile->getSize());
    tile->unmap();
  }
  return TRUE;
}

bool SoRetilingReader::tileBytes(int fileId, const SbBox3i32& tileBox, std::vector<unsigned char>& bytes)
{
  SoRef<SoBufferObject> tile = buildTile(fileId, tileBox);
  if (!tile || tile->getSize() == 0)
    return false;
  bytes.resize(tile->getSize());
  std::memcpy(bytes.data(), tile->map(SoBufferObject::READ_ONLY), bytes.size());
  tile->unmap();
  return true;
}

SbBool SoRetilingReader::readZSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                                          const uint32_t& slice)
{
  SoVolumeReader* src = source();
  if (!src || sourceTileSize() == SbVec3i32(0, 0, 0))
    return FALSE;
  if (sourceTileSize() == tileDimension.getValue())
    return src->readZSliceInTile(index, data, tilePosition, slice);
  std::vector<unsigned char> tile;
  if (index < 0 || !tileBytes(index, tilePosition, tile))
    return FALSE;
  const SbVec3i32 D = tileDimension.getValue();
  const size_t sliceBytes = size_t(D[0]) * size_t(D[1]) * (tile.size() / (size_t(D[0]) * D[1] * D[2]));
  std::memcpy(data, tile.data() + size_t(slice % uint32_t(D[2])) * sliceBytes, sliceBytes);
  return TRUE;
}

SbBool SoRetilingReader::readXTraceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                                          const SbVec2i32& tracePosition)
{
  SoVolumeReader* src = source();
  if (!src || sourceTileSize() == SbVec3i32(0, 0, 0))
    return FALSE;
  if (sourceTileSize() == tileDimension.getValue())
    return src->readXTraceInTile(index, data, tilePosition, tracePosition);
  std::vector<unsigned char> tile;
  if (!tileBytes(index, tilePosition, tile))
    return FALSE;
  const SbVec3i32 D = tileDimension.getValue();
  const size_t b = tile.size() / (size_t(D[0]) * D[1] * D[2]);
  const size_t y = size_t(tracePosition[1] % D[1]), z = size_t(tracePosition[0] % D[2]);
  std::memcpy(data, tile.data() + (size_t(D[0]) * (y + size_t(D[1]) * z)) * b, size_t(D[0]) * b);
  return TRUE;
}

SbBool SoRetilingReader::readXSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                                          const uint32_t& slice)
{
  SoVolumeReader* src = source();
  if (!src || sourceTileSize() == SbVec3i32(0, 0, 0))
    return FALSE;
  if (sourceTileSize() == tileDimension.getValue())
    return src->readXSliceInTile(index, data, tilePosition, slice);
  std::vector<unsigned char> tile;
  const SbVec3i32 D = tileDimension.getValue();
  if (!tileBytes(index, tilePosition, tile) || slice >= uint32_t(D[0]))
    return FALSE;
  const size_t b = tile.size() / (size_t(D[0]) * D[1] * D[2]);
  unsigned char* out = data;
  for (int z = 0; z < D[2]; ++z)
    for (int y = 0; y < D[1]; ++y, out += b)
      std::memcpy(out, tile.data() + (size_t(slice) + size_t(D[0]) * (size_t(y) + size_t(D[1]) * size_t(z))) * b, b);
  return TRUE;
}

SbBool SoRetilingReader::readYSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                                          const uint32_t& slice)
{
  SoVolumeReader* src = source();
  if (!src || sourceTileSize() == SbVec3i32(0, 0, 0))
    return FALSE;
  if (sourceTileSize() == tileDimension.getValue())
    return src->readYSliceInTile(index, data, tilePosition, slice);
  const SbVec3i32 D = tileDimension.getValue();
  const size_t rowBytes = size_t(D[0]) * size_t(std::max(1, getNumBytesPerDatum()));
  for (int z = 0; z < D[2]; ++z)
  {
    unsigned char* row = data + size_t(z) * rowBytes;
    if (!readXTraceInTile(index, row, tilePosition, SbVec2i32(z, int(slice))))
      return FALSE;
  }
  return TRUE;
}

SbBool SoRetilingReader::getTileSize(SbVec3i32& size)
{
  if (!source())
    return SoVolumeReader::getTileSize(size);
  updateReader();
  if (m_srcOctree && m_dstOctree)
  {
    size = tileDimension.getValue();
    return TRUE;
  }
  return source()->getTileSize(size);
}

SbVec2d SoRetilingReader::getTileMinMax(int fileId) const
{
  auto* self = const_cast<SoRetilingReader*>(this);
  SoVolumeReader* src = source();
  const SbVec3i32 S = sourceTileSize();
  if (!src || S == SbVec3i32(0, 0, 0))
    return SoVolumeReader::getTileMinMax(fileId);
  self->updateReader();
  const SbVec3i32 D = tileDimension.getValue();
  if (!m_srcOctree || !m_dstOctree || S == D)
    return src->getTileMinMax(fileId);
  for (int a = 0; a < 3; ++a)
    if (D[a] < S[a] || D[a] % S[a] != 0 || !isPowerOf2(D[a] / S[a]))
      return SoVolumeReader::getTileMinMax(fileId);
  if (fileId < 0 || fileId >= m_dstOctree->getNumFileIDs())
    return SoVolumeReader::getTileMinMax(fileId);
  const SbBox3i32 tileBox = m_dstOctree->getTilePos(m_dstOctree->getTileID(fileId));
  const int rd = m_dstOctree->getLevelMax() - m_dstOctree->level(m_dstOctree->getTileID(fileId));
  const int rs = std::min(rd, m_srcOctree->getLevelMax());
  const SbVec3i32 E = m_srcOctree->getTileDimAtLevel(m_srcOctree->getLevelMax() - rs);
  const SbVec3i32& dim = m_srcOctree->getVolumeDimensions();
  SbVec2d range(DBL_MAX, -DBL_MAX);
  for (int z = E[2] * (tileBox.getMin()[2] / E[2]); z < std::min(dim[2], tileBox.getMax()[2] + 1); z += E[2])
    for (int y = E[1] * (tileBox.getMin()[1] / E[1]); y < std::min(dim[1], tileBox.getMax()[1] + 1); y += E[1])
      for (int x = E[0] * (tileBox.getMin()[0] / E[0]); x < std::min(dim[0], tileBox.getMax()[0] + 1); x += E[0])
      {
        const SoJZTTileID tile = m_srcOctree->getTileID(SbVec3i32(x, y, z), rs);
        const int sourceFile = tile.getID() < 0 ? -1 : m_srcOctree->getFileID(tile);
        if (sourceFile < 0)
          continue;
        const SbVec2d part = src->getTileMinMax(sourceFile);
        range.setValue(std::min(range[0], part[0]), std::max(range[1], part[1]));
      }
  return range;
}

uint64_t SoRetilingReader::getTileSizeFromFid(int fileId)
{
  if (!source() || isActive())
    return SoVolumeReader::getTileSizeFromFid(fileId);
  return source()->getTileSizeFromFid(fileId);
}

int SoRetilingReader::getNumBytesPerDatum()
{
  SoVolumeReader* src = source();
  if (!src)
    return SoVolumeReader::getNumBytesPerDatum();
  if (const int bytes = src->getNumBytesPerDatum())
    return bytes;
  SbBox3f extent;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim;
  getDataChar(extent, type, dim);
  return SoDataSet::dataSize(type);
}

SoVolumeReader* SoRetilingReader::getInternalReader() const
{
  SoVolumeReader* src = source();
  return src ? src->getInternalReader() : const_cast<SoRetilingReader*>(this);
}

// Operations independent of the tiling: the source's answers, the base's without a source.
SoVolumeReader::ReadError SoRetilingReader::getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim)
{
  SoVolumeReader* src = source();
  return src ? src->getDataChar(size, type, dim) : RD_INVALID_DATA_ERROR;
}

SoVolumeReader::ReadError SoRetilingReader::getDataChar(SbBox3f& size, std::vector<SoDataSet::DatumElement>& datum,
                                                        SbVec3i32& dim)
{
  SoVolumeReader* src = source();
  return src ? src->getDataChar(size, datum, dim) : SoVolumeReader::getDataChar(size, datum, dim);
}

int SoRetilingReader::getNumSignificantBits()
{
  return source() ? source()->getNumSignificantBits() : SoVolumeReader::getNumSignificantBits();
}

void SoRetilingReader::getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data)
{
  if (SoVolumeReader* src = source())
    src->getSubSlice(subSlice, sliceNumber, data);
}

void SoRetilingReader::getSubSlice(const SbBox2i32& subSlice, int sliceNumber, SoBufferObject* bufferObject)
{
  if (SoVolumeReader* src = source())
    src->getSubSlice(subSlice, sliceNumber, bufferObject);
}

int SoRetilingReader::setFilename(const SbString& filename)
{
  return source() ? source()->setFilename(filename) : SoVolumeReader::setFilename(filename);
}

SbBool SoRetilingReader::isDataConverted() const
{
  return source() ? source()->isDataConverted() : SoVolumeReader::isDataConverted();
}

void SoRetilingReader::reloadTileMinMax()
{
  if (SoVolumeReader* src = source())
    src->reloadTileMinMax();
}

SbBool SoRetilingReader::isThreadSafe() const
{
  return source() ? source()->isThreadSafe() : SoVolumeReader::isThreadSafe();
}

SbBool SoRetilingReader::isIgnoredFile() const
{
  return source() ? source()->isIgnoredFile() : SoVolumeReader::isIgnoredFile();
}

SbString SoRetilingReader::getOriginalFilename() const
{
  return source() ? source()->getOriginalFilename() : SoVolumeReader::getOriginalFilename();
}

SbBool SoRetilingReader::getMinMax(int64_t& min, int64_t& max)
{
  return source() ? source()->getMinMax(min, max) : SoVolumeReader::getMinMax(min, max);
}

SbBool SoRetilingReader::getMinMax(double& min, double& max)
{
  return source() ? source()->getMinMax(min, max) : SoVolumeReader::getMinMax(min, max);
}

SbBool SoRetilingReader::getHistogram(std::vector<int64_t>& histogram)
{
  return source() ? source()->getHistogram(histogram) : SoVolumeReader::getHistogram(histogram);
}

SbBool SoRetilingReader::setDirectCoordSysAutoDetection(SbBool autoDetect)
{
  return source() ? source()->setDirectCoordSysAutoDetection(autoDetect)
                  : SoVolumeReader::setDirectCoordSysAutoDetection(autoDetect);
}

SbBool SoRetilingReader::getDirectCoordSysAutoDetection()
{
  return source() ? source()->getDirectCoordSysAutoDetection() : SoVolumeReader::getDirectCoordSysAutoDetection();
}

SbBool SoRetilingReader::setDirectCoorSys(SbBool directCoord)
{
  return source() ? source()->setDirectCoorSys(directCoord) : SoVolumeReader::setDirectCoorSys(directCoord);
}

SbBool SoRetilingReader::getDirectCoordSys()
{
  return source() ? source()->getDirectCoordSys() : SoVolumeReader::getDirectCoordSys();
}

SoVolumeReader::ReaderType SoRetilingReader::getReaderType()
{
  return source() ? source()->getReaderType() : SoVolumeReader::getReaderType();
}

SoVolumeWriter* SoRetilingReader::getConfiguredWriter()
{
  return source() ? source()->getConfiguredWriter() : SoVolumeReader::getConfiguredWriter();
}

SbBool SoRetilingReader::isRGBA() const
{
  return source() ? source()->isRGBA() : SoVolumeReader::isRGBA();
}

void SoRetilingReader::closeAllHandles()
{
  if (SoVolumeReader* src = source())
    src->closeAllHandles();
}

void SoRetilingReader::restoreAllHandles()
{
  if (SoVolumeReader* src = source())
    src->restoreAllHandles();
}

bool SoRetilingReader::isVolumeMaskReader()
{
  return source() ? source()->isVolumeMaskReader() : SoVolumeReader::isVolumeMaskReader();
}

bool SoRetilingReader::hasDeadCell()
{
  return source() ? source()->hasDeadCell() : SoVolumeReader::hasDeadCell();
}

bool SoRetilingReader::isDead(int i, int j, int k)
{
  return source() ? source()->isDead(i, j, k) : SoVolumeReader::isDead(i, j, k);
}

uint8_t* SoRetilingReader::getCellGridState()
{
  return source() ? source()->getCellGridState() : SoVolumeReader::getCellGridState();
}

int SoRetilingReader::getNbCell()
{
  return source() ? source()->getNbCell() : SoVolumeReader::getNbCell();
}

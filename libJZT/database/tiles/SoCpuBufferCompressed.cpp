#include <JZT/tiles/SoCpuBufferCompressed.h>

#include <JZTP/JZTTypes.h>

#include <Quillon/SoDebugError.h>

JZT_TYPE_SOURCE(SoCpuBufferCompressed, "CpuBufferCompressed", SoCpuBufferObject, SoBufferObject)

namespace
{
const char* const kMapSource = "SoCpuBufferCompressed::map";
} // namespace

SoCpuBufferCompressed::SoCpuBufferCompressed(SoDataCompressor* compressor)
{
  setCompressor(compressor);
}

SoCpuBufferCompressed::SoCpuBufferCompressed(SoDataCompressor* compressor, const SoDataCompressor::TileInfo& tileInfo)
{
  setCompressor(compressor);
  setTileInfo(tileInfo);
}

SoCpuBufferCompressed::~SoCpuBufferCompressed()
{
  invalidateCache();
  delete m_compressor;
}

void SoCpuBufferCompressed::setCompressor(SoDataCompressor* compressor)
{
  if (compressor != m_compressor)
    delete m_compressor;
  m_compressor = compressor;
  m_realSize = compressor ? compressor->getSize() : 0;
}

bool SoCpuBufferCompressed::getMinMax(double& min, double& max)
{
  return readMinMax(min, max);
}

void SoCpuBufferCompressed::setMinMax(const double& min, const double& max)
{
  storeMinMax("SoCpuBufferCompressed::setMinMax", min, max);
}

bool SoCpuBufferCompressed::fillMaterializedBuffer(SoCpuBufferObject* buffer)
{
  if (!m_compressor)
  {
    SoDebugError::post(kMapSource, "No compressor defined. Cannot map buffer object");
    return false;
  }
  const size_t size = getSize();
  if (!buffer->setSize(size))
  {
    SoDebugError::post(kMapSource, "Memory allocation failed");
    return false;
  }
  if (size == 0)
    return true;
  void* data = buffer->map(SET);
  m_compressor->uncompress(data, size, m_tileInfo);
  buffer->unmap();
  return true;
}

#include <JZT/tiles/SoCpuBufferFromVolumeReader.h>

#include <JZT/nodes/SoDataSet.h>
#include <JZT/readers/SoVolumeReader.h>

#include <JZTP/JZTTypes.h>

JZT_TYPE_SOURCE(SoCpuBufferFromVolumeReader, "CpuBufferFromVolumeReader", SoCpuBufferObject, SoBufferObject)

SoCpuBufferFromVolumeReader::SoCpuBufferFromVolumeReader(SoDataSet* dataSet, SoJZTTileID tileId)
  : m_tileId(tileId), m_ds(dataSet)
{
  m_realSize = 8;
  m_mappingId = 0;
}

SoCpuBufferFromVolumeReader::~SoCpuBufferFromVolumeReader()
{
  invalidateCache();
  m_ds = nullptr;
}

bool SoCpuBufferFromVolumeReader::fillMaterializedBuffer(SoCpuBufferObject* buffer)
{
  if (!m_ds)
    return true;
  SoVolumeReader* reader = m_ds->getReader();
  const bool lock = reader && !reader->isThreadSafe();
  if (lock)
    reader->lockFileMutex();
  m_ds->buildTile(m_tileId, buffer);
  if (lock)
    reader->unlockFileMutex();
  return true;
}

void SoCpuBufferFromVolumeReader::unmap()
{
  lockBuffer();
  if (m_internalPtrRef)
    m_internalPtrRef->unmap();
  unlockBuffer();
}

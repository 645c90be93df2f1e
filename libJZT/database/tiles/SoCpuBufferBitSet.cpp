#include <JZT/tiles/SoCpuBufferBitSet.h>
#include <JZT/tiles/SoCpuBufferUniform.h>

#include <JZTP/JZTTypes.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/algorithms/SoConversion.h>

#include <cstring>

JZT_TYPE_SOURCE(SoCpuBufferBitSet, "CpuBufferBitSet", SoCpuBufferObject, SoBufferObject)

namespace
{
const char* const kCopySource = "SoCpuBufferBitSet::memcpy";
const char* const kInvalidArgument = "Invalid argument!";
} // namespace

SoCpuBufferBitSet::SoCpuBufferBitSet() = default;

SoCpuBufferBitSet::SoCpuBufferBitSet(SoCpuBufferObject* packedBits)
{
  setBitSetData(packedBits, "void SoCpuBufferBitSetImpl::setBitSetData(SoCpuBufferObject*)");
}

SoCpuBufferBitSet::~SoCpuBufferBitSet()
{
  if (m_unpackedBuffer)
    m_unpackedBuffer->unref();
  if (m_tempBitSetBuffer)
    m_tempBitSetBuffer->unref();
}

int SoCpuBufferBitSet::getBit(const unsigned char* dataPtr, int pos)
{
  return (dataPtr[pos / 8] >> (7 - pos % 8)) & 1;
}

void SoCpuBufferBitSet::setBit(unsigned char* dataPtr, size_t pos, bool value)
{
  const auto mask = static_cast<unsigned char>(0x80u >> (pos % 8));
  if (value)
    dataPtr[pos / 8] |= mask;
  else
    dataPtr[pos / 8] &= static_cast<unsigned char>(~mask);
}

void SoCpuBufferBitSet::dropViewDuringChange(const char* source)
{
  if (!m_unpackedBuffer)
    return;
  SoDebugError::post(source, "called between in the middle of a map/unmap operation");
  m_unpackedBuffer->unref();
  m_unpackedBuffer = nullptr;
}

void SoCpuBufferBitSet::setBitSetData(SoCpuBufferObject* packedBits, const char* source)
{
  dropViewDuringChange(source);
  m_bitSetBuffer = packedBits;
  m_realSize = packedBits ? packedBits->getSize() : 0;
  if (auto* properties = dynamic_cast<SoBufferPropertiesInterface*>(packedBits))
  {
    m_realSize = properties->getRealSize();
    double min, max;
    if (properties->getMinMax(min, max))
      setMinMax(min, max);
    properties->setCacheSignature(m_cacheSignature);
  }
  SoBufferObject::setSize(packedBits ? 8 * packedBits->getSize() : 0);
}

bool SoCpuBufferBitSet::setSize(size_t size)
{
  if (size != getSize())
  {
    auto* packed = new SoCpuBufferObject;
    packed->setSize((size + 7) / 8);
    setBitSetData(packed, "virtual bool SoCpuBufferBitSetImpl::setSize(size_t)");
  }
  return SoBufferObject::setSize(size);
}

size_t SoCpuBufferBitSet::getSize() const
{
  return SoBufferObject::getSize();
}

SoCpuBufferObject* SoCpuBufferBitSet::acquireView()
{
  if (!m_bitSetBuffer)
  {
    SoDebugError::post("SoCpuBufferBitSet::map", "The bit set holds no data");
    return nullptr;
  }
  if (!m_unpackedBuffer)
  {
    // Whole packed bytes are unpacked: room for the size rounded up to 8 voxels.
    auto* view = new SoCpuBufferObject;
    view->ref();
    if (!view->setSize(8 * m_bitSetBuffer->getSize()))
    {
      view->unref();
      return nullptr;
    }
    if (view->getSize() > 0)
      SoConversion::convertBitSetToByte(m_bitSetBuffer, view);
    m_unpackedBuffer = view; // the reference taken above is the first mapping's
    return view;
  }
  m_unpackedBuffer->ref();
  return m_unpackedBuffer;
}

void SoCpuBufferBitSet::releaseView()
{
  if (m_unpackedBuffer->getRefCount() == 1)
  {
    m_unpackedBuffer->unref();
    m_unpackedBuffer = nullptr;
  }
  else
    m_unpackedBuffer->unref();
}

int SoCpuBufferBitSet::getNumViewMappings() const
{
  return m_unpackedBuffer ? m_unpackedBuffer->getRefCount() : 0;
}

void* SoCpuBufferBitSet::map(AccessMode accessMode, size_t offset, size_t count)
{
  if (!checkAccessMode(accessMode))
    return nullptr;
  lockBuffer();
  void* data = nullptr;
  if (SoCpuBufferObject* view = acquireView())
  {
    if (count == SO_BUFFER_SIZE_ALL && offset <= getSize())
      count = getSize() - offset;
    data = view->map(accessMode, offset, count);
    if (!data)
      releaseView();
  }
  unlockBuffer();
  return data;
}

void SoCpuBufferBitSet::unmap()
{
  lockBuffer();
  if (m_unpackedBuffer)
  {
    m_unpackedBuffer->unmap();
    releaseView();
  }
  unlockBuffer();
}

void SoCpuBufferBitSet::map(SoBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  if (target && target->isOfType(getClassTypeId()))
  {
    auto* bitSet = static_cast<SoCpuBufferBitSet*>(target);
    if (!m_bitSetBuffer)
      return;
    if (!bitSet->m_bitSetBuffer)
      bitSet->m_bitSetBuffer = new SoCpuBufferObject;
    m_bitSetBuffer->map(bitSet->m_bitSetBuffer.ptr(), accessMode, startPosition, mappingSize);
    bitSet->SoBufferObject::setSize(8 * bitSet->m_bitSetBuffer->getSize());
    return;
  }
  if (!checkAccessMode(accessMode))
    return;
  lockBuffer();
  if (SoCpuBufferObject* view = acquireView())
    view->map(target, READ_ONLY, 0, SO_BUFFER_SIZE_ALL);
  unlockBuffer();
}

void SoCpuBufferBitSet::unmap(SoBufferObject* target)
{
  if (target && target->isOfType(getClassTypeId()))
  {
    auto* bitSet = static_cast<SoCpuBufferBitSet*>(target);
    if (m_bitSetBuffer && bitSet->m_bitSetBuffer)
      m_bitSetBuffer->unmap(bitSet->m_bitSetBuffer.ptr());
    return;
  }
  lockBuffer();
  if (m_unpackedBuffer)
  {
    m_unpackedBuffer->unmap(target);
    releaseView();
  }
  unlockBuffer();
}

void SoCpuBufferBitSet::map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  map(static_cast<SoBufferObject*>(target), accessMode, startPosition, mappingSize);
}

void SoCpuBufferBitSet::unmap(SoCpuBufferObject* target)
{
  unmap(static_cast<SoBufferObject*>(target));
}

void SoCpuBufferBitSet::fillBits(unsigned char* bits, size_t first, size_t count, bool value)
{
  const size_t end = first + count;
  const size_t firstWhole = (first + 7) / 8 * 8;
  const size_t lastWhole = end / 8 * 8;
  if (firstWhole >= lastWhole)
  {
    for (size_t v = first; v < end; ++v)
      setBit(bits, v, value);
    return;
  }
  for (size_t v = first; v < firstWhole; ++v)
    setBit(bits, v, value);
  std::memset(bits + firstWhole / 8, value ? 0xFF : 0x00, (lastWhole - firstWhole) / 8);
  for (size_t v = lastWhole; v < end; ++v)
    setBit(bits, v, value);
}

void SoCpuBufferBitSet::memset(void* value, size_t valueSize, size_t offset, size_t count)
{
  const size_t size = getSize();
  if (count == SO_BUFFER_SIZE_ALL && offset <= size)
    count = size - offset;
  if (offset > size || count > size - offset || !m_bitSetBuffer)
  {
    SoDebugError::post("SoCpuBufferBitSet::memset", "%s", kInvalidArgument);
    return;
  }
  bool bit = false;
  for (size_t i = 0; i < valueSize; ++i)
    bit = bit || static_cast<const unsigned char*>(value)[i] != 0;
  if (count == 0)
    return;
  if (auto* bits = static_cast<unsigned char*>(m_bitSetBuffer->map(READ_WRITE)))
  {
    fillBits(bits, offset, count, bit);
    m_bitSetBuffer->unmap();
  }
}

void SoCpuBufferBitSet::memcpy(SoBufferObject* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  if (source && copySize == SO_BUFFER_SIZE_ALL && sourceOffset <= source->getSize())
    copySize = source->getSize() - sourceOffset;
  if (source && source->isOfType(getClassTypeId()))
    memcpy(static_cast<SoCpuBufferBitSet*>(source), destOffset, sourceOffset, copySize);
  else if (source && source->isOfType(SoCpuBufferUniform::getClassTypeId()))
    memcpy(static_cast<SoCpuBufferUniform*>(source), destOffset, sourceOffset, copySize);
  else
    SoCpuBufferObject::memcpy(source, destOffset, sourceOffset, copySize);
}

void SoCpuBufferBitSet::memcpy(SoCpuBufferBitSet* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  if (!source || !source->m_bitSetBuffer || !m_bitSetBuffer)
  {
    SoDebugError::post(kCopySource, "%s", kInvalidArgument);
    return;
  }
  if (copySize == SO_BUFFER_SIZE_ALL && sourceOffset <= source->getSize())
    copySize = source->getSize() - sourceOffset;
  if (destOffset % 8 == 0 && sourceOffset % 8 == 0 && copySize % 8 == 0)
  {
    m_bitSetBuffer->memcpy(source->m_bitSetBuffer, destOffset / 8, sourceOffset / 8, copySize / 8);
    return;
  }
  if (!checkCopyConditions(source->getSize(), sourceOffset, getSize(), destOffset, copySize))
  {
    SoDebugError::post(kCopySource, "%s", kInvalidArgument);
    return;
  }
  const auto* from = static_cast<const unsigned char*>(source->m_bitSetBuffer->map(READ_ONLY));
  auto* to = static_cast<unsigned char*>(m_bitSetBuffer->map(READ_WRITE));
  if (from && to)
    for (size_t i = 0; i < copySize; ++i)
      setBit(to, destOffset + i, getBit(from, static_cast<int>(sourceOffset + i)) != 0);
  if (from)
    source->m_bitSetBuffer->unmap();
  if (to)
    m_bitSetBuffer->unmap();
}

void SoCpuBufferBitSet::memcpy(SoCpuBufferUniform* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  if (!source)
    return;
  if (copySize == SO_BUFFER_SIZE_ALL && sourceOffset <= source->getSize())
    copySize = source->getSize() - sourceOffset;
  unsigned char bit = source->getValue() != 0. ? 1 : 0;
  memset(&bit, 1, destOffset, copySize);
}

void SoCpuBufferBitSet::memcpyInternal(SoBufferObject* source, size_t dataSize, size_t destOffset,
                                       size_t sourceOffset, size_t copySize)
{
  if (!source || dataSize == 0 || !m_bitSetBuffer)
  {
    SoDebugError::post(kCopySource, "%s", kInvalidArgument);
    return;
  }
  const size_t sourceSize = source->getSize();
  if (copySize == SO_BUFFER_SIZE_ALL && sourceOffset <= sourceSize)
    copySize = (sourceSize - sourceOffset) / dataSize;
  if (!checkCopyConditions(sourceSize / dataSize, sourceOffset / dataSize, getSize(), destOffset, copySize))
  {
    SoDebugError::post(kCopySource, "%s", kInvalidArgument);
    return;
  }
  if (copySize == 0)
    return;
  if (sourceOffset == 0 && destOffset == 0 && dataSize == 1 && copySize == getSize())
  {
    SoConversion::convertByteToBitSet(source, m_bitSetBuffer);
    return;
  }
  const auto* from = static_cast<const unsigned char*>(source->map(READ_ONLY, sourceOffset, dataSize * copySize));
  auto* to = static_cast<unsigned char*>(m_bitSetBuffer->map(READ_WRITE));
  if (from && to)
    for (size_t i = 0; i < copySize; ++i)
    {
      bool bit = false;
      for (size_t b = 0; b < dataSize; ++b)
        bit = bit || from[i * dataSize + b] != 0;
      setBit(to, destOffset + i, bit);
    }
  if (from)
    source->unmap();
  if (to)
    m_bitSetBuffer->unmap();
}

unsigned char* SoCpuBufferBitSet::mapRawBitSet(AccessMode accessMode)
{
  lockBuffer();
  unsigned char* data = nullptr;
  if (!m_bitSetBuffer || m_tempBitSetBuffer)
    SoDebugError::post("SoCpuBufferBitSet::mapRawBitSet",
                       m_bitSetBuffer ? "The packed bits are already mapped" : "The bit set holds no data");
  else
  {
    m_tempBitSetBuffer = new SoCpuBufferObject;
    m_tempBitSetBuffer->ref();
    m_bitSetBuffer->map(m_tempBitSetBuffer, accessMode, 0, SO_BUFFER_SIZE_ALL);
    data = static_cast<unsigned char*>(m_tempBitSetBuffer->map(accessMode));
  }
  unlockBuffer();
  return data;
}

void SoCpuBufferBitSet::unmapRawBitSet()
{
  lockBuffer();
  if (m_tempBitSetBuffer)
  {
    m_tempBitSetBuffer->unmap();
    m_bitSetBuffer->unmap(m_tempBitSetBuffer);
    m_tempBitSetBuffer->unref();
    m_tempBitSetBuffer = nullptr;
  }
  unlockBuffer();
}

SoBufferObject* SoCpuBufferBitSet::createInstance() const
{
  return new SoCpuBufferBitSet;
}

bool SoCpuBufferBitSet::getMinMax(double& min, double& max)
{
  return readMinMax(min, max);
}

void SoCpuBufferBitSet::setMinMax(const double& min, const double& max)
{
  const auto isBit = [](double v) { return v == 0. || v == 1.; };
  m_bMinMaxIsSet = isBit(min) && isBit(max);
  if (!m_bMinMaxIsSet)
  {
    SoDebugError::postWarning("SoCpuBufferBitSet::setMinMax", "Invalid min/max values (min and max should be 0 or 1)");
    return;
  }
  m_dMin = min;
  m_dMax = max;
}

void SoCpuBufferBitSet::setCacheSignature(const uint64_t& cacheSignature)
{
  m_cacheSignature = cacheSignature;
  if (auto* properties = dynamic_cast<SoBufferPropertiesInterface*>(m_bitSetBuffer.ptr()))
    properties->setCacheSignature(cacheSignature);
}

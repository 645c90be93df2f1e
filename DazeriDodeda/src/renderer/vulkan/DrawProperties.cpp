#include "renderer/vulkan/DrawProperties.h"

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/FrameManager.h"
#include "utils/PrimitiveConverter.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace dazeridodeda
{
namespace vulkan
{

vk::PrimitiveTopology translate(PrimitiveType type)
{
  using T = vk::PrimitiveTopology;
  static const T table[NB_PRIMITIVES] = {T::ePointList,    T::eLineList,     T::eLineStrip,     T::eLineStrip,
                                         T::eTriangleList, T::eTriangleStrip, T::eTriangleFan, T::ePatchList,
                                         T::eTriangleList, T::eTriangleList, T::eTriangleList};
  return type < NB_PRIMITIVES ? table[type] : T::ePointList;
}

uint32_t primitiveRestartIndex(SbDataType::DataType indexType)
{
  switch (indexType)
  {
  case SbDataType::UNSIGNED_BYTE:
    return 0xFF;
  case SbDataType::UNSIGNED_SHORT:
    return 0xFFFF;
  default:
    return 0xFFFFFFFF;
  }
}

std::shared_ptr<const std::vector<uint32_t>> getDefaultIndexBuffer(uint32_t maxElt)
{
  static std::mutex mutex;
  static std::shared_ptr<const std::vector<uint32_t>> list = std::make_shared<std::vector<uint32_t>>();
  std::lock_guard<std::mutex> lock(mutex);
  if (maxElt >= list->size())
  {
    // Grown into a new list: snapshots other threads hold stay valid.
    const size_t size = std::max<size_t>(0x400000, size_t(maxElt) + maxElt / 2 + 1);
    auto grown = std::make_shared<std::vector<uint32_t>>(size);
    for (size_t i = 0; i < size; ++i)
      (*grown)[i] = static_cast<uint32_t>(i);
    list = std::move(grown);
  }
  return list;
}

// Draw calls ---------------------------------------------------------------------------------

void CommandBufferSink::setTopology(PrimitiveType type) { m_cb.setPrimitiveTopology(translate(type)); }
void CommandBufferSink::setPrimitiveRestart(bool enable) { m_cb.setPrimitiveRestartEnable(enable); }
void CommandBufferSink::bindIndexBuffer(vk::Buffer buffer, vk::IndexType type) { m_cb.bindIndexBuffer(buffer, 0, type); }
void CommandBufferSink::draw(const vk::MultiDrawInfoEXT& e, uint32_t instances, uint32_t firstInstance)
{
  m_cb.draw(e.vertexCount, instances, e.firstVertex, firstInstance);
}
void CommandBufferSink::drawIndexed(const vk::MultiDrawIndexedInfoEXT& e, uint32_t instances, uint32_t firstInstance)
{
  m_cb.drawIndexed(e.indexCount, instances, e.firstIndex, e.vertexOffset, firstInstance);
}
void CommandBufferSink::drawMulti(const vk::MultiDrawInfoEXT* entries, uint32_t count, uint32_t instances,
                                  uint32_t firstInstance)
{
  m_cb.drawMultiEXT(count, entries, instances, firstInstance, sizeof(vk::MultiDrawInfoEXT));
}
void CommandBufferSink::drawMultiIndexed(const vk::MultiDrawIndexedInfoEXT* entries, uint32_t count,
                                         uint32_t instances, uint32_t firstInstance)
{
  // Without a common vertex offset each entry's own applies.
  m_cb.drawMultiIndexedEXT(count, entries, instances, firstInstance, sizeof(vk::MultiDrawIndexedInfoEXT), nullptr);
}

namespace
{
template <typename Entry, typename Single, typename Multi>
void drawChunks(const Entry* entries, size_t count, const MultiDrawLimits& limits, Single single, Multi multi)
{
  if (!limits.enabled || count < 2 || limits.maxCount < 2)
  {
    for (size_t i = 0; i < count; ++i)
      single(entries[i]);
    return;
  }
  for (size_t first = 0; first < count; first += limits.maxCount)
  {
    const size_t n = std::min<size_t>(limits.maxCount, count - first);
    if (n == 1)
      single(entries[first]);
    else
      multi(entries + first, static_cast<uint32_t>(n));
  }
}
} // namespace

void drawEntries(DrawCallSink& sink, const vk::MultiDrawInfoEXT* entries, size_t count, uint32_t instances,
                 uint32_t firstInstance, const MultiDrawLimits& limits)
{
  drawChunks(
      entries, count, limits, [&](const vk::MultiDrawInfoEXT& e) { sink.draw(e, instances, firstInstance); },
      [&](const vk::MultiDrawInfoEXT* e, uint32_t n) { sink.drawMulti(e, n, instances, firstInstance); });
}

void drawEntries(DrawCallSink& sink, const vk::MultiDrawIndexedInfoEXT* entries, size_t count, uint32_t instances,
                 uint32_t firstInstance, const MultiDrawLimits& limits)
{
  drawChunks(
      entries, count, limits, [&](const vk::MultiDrawIndexedInfoEXT& e) { sink.drawIndexed(e, instances, firstInstance); },
      [&](const vk::MultiDrawIndexedInfoEXT* e, uint32_t n) { sink.drawMultiIndexed(e, n, instances, firstInstance); });
}

// Records ------------------------------------------------------------------------------------

bool DrawProperties::DrawDataKey::operator<(const DrawDataKey& o) const
{
  return std::make_tuple(indexBuffer.index, static_cast<unsigned>(type), numInstances, instanceOffset,
                         enablePrimitiveRestart) < std::make_tuple(o.indexBuffer.index, static_cast<unsigned>(o.type),
                                                                   o.numInstances, o.instanceOffset,
                                                                   o.enablePrimitiveRestart);
}

void DrawProperties::MultiDrawDataBase::destroy(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  for (auto* data : {convertedDataSolid.get(), convertedDataLines.get()})
    if (data)
      data->convertedBuffer.destroy(allocator, frameManager);
}

DrawProperties::ConvertedData& DrawProperties::MultiDrawDataBase::getConvertedData(FillMode mode)
{
  auto& data = mode == FILL_WIREFRAME ? convertedDataLines : convertedDataSolid;
  if (!data)
    data = std::make_unique<ConvertedData>();
  copyToConvertedData(*data);
  return *data;
}

PrimitiveType DrawProperties::MultiDrawDataBase::getType(FillMode mode) const
{
  const PrimitiveType converted = mode == FILL_WIREFRAME ? convertedTypeLines : convertedTypeSolid;
  return converted == NB_PRIMITIVES ? key.type : converted;
}

void DrawProperties::MultiDrawDataBase::setConvertedType(FillMode mode, PrimitiveType type)
{
  (mode == FILL_WIREFRAME ? convertedTypeLines : convertedTypeSolid) = type;
}

const Buffer* DrawProperties::MultiDrawDataBase::getConvertedBuffer(FillMode mode) const
{
  const auto& data = mode == FILL_WIREFRAME ? convertedDataLines : convertedDataSolid;
  return data ? &data->convertedBuffer : nullptr;
}

bool DrawProperties::MultiDrawDataBase::drawConverted(DrawCallSink& sink, FillMode mode, const MultiDrawLimits& limits,
                                                      size_t first, size_t count) const
{
  const auto& data = mode == FILL_WIREFRAME ? convertedDataLines : convertedDataSolid;
  if (!data)
    return false;
  MultiDrawIndexedData::draw(key, data->drawInfos, sink, limits, first, count);
  return true;
}

namespace
{
template <typename Entry> uint32_t firstOf(const Entry& e);
template <> uint32_t firstOf(const vk::MultiDrawInfoEXT& e) { return e.firstVertex; }
template <> uint32_t firstOf(const vk::MultiDrawIndexedInfoEXT& e) { return e.firstIndex; }
template <typename Entry> uint32_t countOf(const Entry& e);
template <> uint32_t countOf(const vk::MultiDrawInfoEXT& e) { return e.vertexCount; }
template <> uint32_t countOf(const vk::MultiDrawIndexedInfoEXT& e) { return e.indexCount; }

template <typename Entry> uint32_t elementOffset(const std::vector<Entry>& entries)
{
  uint32_t smallest = 0xFFFFFFFF;
  for (const Entry& e : entries)
    smallest = std::min(smallest, firstOf(e));
  return smallest;
}

template <typename Entry> uint32_t elementCount(const std::vector<Entry>& entries)
{
  if (entries.empty())
    return 0;
  uint64_t end = 0;
  for (const Entry& e : entries)
    end = std::max<uint64_t>(end, uint64_t(firstOf(e)) + countOf(e));
  return static_cast<uint32_t>(end - elementOffset(entries));
}
} // namespace

uint32_t DrawProperties::MultiDrawData::getElementOffset() const { return elementOffset(drawInfos); }
uint32_t DrawProperties::MultiDrawData::getElementCount() const { return elementCount(drawInfos); }
uint32_t DrawProperties::MultiDrawIndexedData::getElementOffset() const { return elementOffset(drawInfos); }
uint32_t DrawProperties::MultiDrawIndexedData::getElementCount() const { return elementCount(drawInfos); }

void DrawProperties::MultiDrawData::draw(DrawCallSink& sink, const MultiDrawLimits& limits, size_t first,
                                         size_t count) const
{
  if (first < drawInfos.size())
    drawEntries(sink, drawInfos.data() + first, std::min(count, drawInfos.size() - first), key.numInstances,
                key.instanceOffset, limits);
}

void DrawProperties::MultiDrawData::copyToConvertedData(ConvertedData& data) const
{
  data.drawInfos.clear();
  for (const auto& e : drawInfos)
    data.drawInfos.emplace_back(e.firstVertex, e.vertexCount, 0);
}

void DrawProperties::MultiDrawIndexedData::draw(const DrawDataKey& key,
                                                const std::vector<vk::MultiDrawIndexedInfoEXT>& entries,
                                                DrawCallSink& sink, const MultiDrawLimits& limits, size_t first,
                                                size_t count)
{
  if (first < entries.size())
    drawEntries(sink, entries.data() + first, std::min(count, entries.size() - first), key.numInstances,
                key.instanceOffset, limits);
}

void DrawProperties::MultiDrawIndexedData::draw(DrawCallSink& sink, const MultiDrawLimits& limits, size_t first,
                                                size_t count) const
{
  draw(key, drawInfos, sink, limits, first, count);
}

void DrawProperties::MultiDrawIndexedData::copyToConvertedData(ConvertedData& data) const
{
  data.drawInfos = drawInfos;
}

// Draw properties ----------------------------------------------------------------------------

void DrawProperties::update(const MemoryAllocator& allocator, FrameManager& frameManager,
                            const dazeridodeda::DrawProperties& p)
{
  destroy(allocator, frameManager);
  m_properties = p;
  for (const VertexOverallProperty& property : p.overallProperties)
  {
    m_overallBuffers.push_back(std::make_unique<Buffer>());
    BufferProperties buffer;
    buffer.usageFlag = DEVICE_MEMORY | VERTEX_BUFFER;
    buffer.size = static_cast<intptr_t>(SbDataType(property.dataType).getSize() * property.attribComponentsCount);
    buffer.data = property.value.get();
    m_overallBuffers.back()->update(allocator, frameManager, buffer);
  }
  buildRecords(p.primitives);
}

void DrawProperties::buildRecords(const std::vector<DrawPrimitive>& primitives)
{
  m_multiDrawData.clear();
  m_runs.clear();
  std::map<DrawDataKey, uint32_t> records;
  for (const DrawPrimitive& primitive : primitives)
  {
    DrawDataKey key;
    key.indexBuffer = primitive.indexBuffer;
    key.type = primitive.type;
    key.numInstances = primitive.numInstances;
    key.instanceOffset = primitive.instanceOffset;
    key.enablePrimitiveRestart = primitive.enablePrimitiveRestart;
    auto found = records.find(key);
    if (found == records.end())
    {
      if (key.indexBuffer.isValid())
        m_multiDrawData.push_back(std::make_unique<MultiDrawIndexedData>(key));
      else
        m_multiDrawData.push_back(std::make_unique<MultiDrawData>(key));
      found = records.emplace(key, static_cast<uint32_t>(m_multiDrawData.size() - 1)).first;
    }
    MultiDrawDataBase& record = *m_multiDrawData[found->second];
    const uint32_t entry = static_cast<uint32_t>(record.size());
    if (auto* indexed = dynamic_cast<MultiDrawIndexedData*>(&record))
      indexed->drawInfos.emplace_back(primitive.startVertex, primitive.elementsCount, 0);
    else
      static_cast<MultiDrawData&>(record).drawInfos.emplace_back(primitive.startVertex, primitive.elementsCount);
    if (!m_runs.empty() && m_runs.back().record == found->second)
      ++m_runs.back().count;
    else
      m_runs.push_back({found->second, entry, 1});
  }
}

void DrawProperties::destroy(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  for (auto& buffer : m_overallBuffers)
    buffer->destroy(allocator, frameManager);
  m_overallBuffers.clear();
  for (auto& record : m_multiDrawData)
    record->destroy(allocator, frameManager);
  m_multiDrawData.clear();
  m_runs.clear();
  m_convertedBuffersValid = false;
  m_convertedBuffersWFValid = false;
}

bool DrawProperties::bindRecord(DrawCallSink& sink, size_t i, FillMode mode,
                                const std::vector<IndexBuffer*>& indexBuffers) const
{
  const MultiDrawDataBase& record = *m_multiDrawData[i];
  const IndexBuffer* indexBuffer = i < indexBuffers.size() ? indexBuffers[i] : nullptr;
  const Buffer* converted = record.getConvertedBuffer(mode);
  const Buffer* source = converted ? converted : (indexBuffer ? indexBuffer->getResource() : nullptr);
  const bool indexed = converted || record.key.indexBuffer.isValid();
  if (indexed && (!source || !source->getVulkanBuffer()))
    return false;
  sink.setTopology(record.getType(mode));
  sink.setPrimitiveRestart(record.key.enablePrimitiveRestart);
  if (indexed)
    sink.bindIndexBuffer(source->getVulkanBuffer(),
                         indexBuffer ? indexBuffer->getVulkanIndexType() : vk::IndexType::eUint32);
  return true;
}

void DrawProperties::drawRecord(DrawCallSink& sink, size_t i, FillMode mode, const MultiDrawLimits& limits,
                                size_t first, size_t count) const
{
  const MultiDrawDataBase& record = *m_multiDrawData[i];
  if (!record.drawConverted(sink, mode, limits, first, count))
    record.draw(sink, limits, first, count);
}

void DrawProperties::draw(DrawCallSink& sink, FillMode mode, const std::vector<IndexBuffer*>& indexBuffers,
                          const MultiDrawLimits& limits, bool keepOrder) const
{
  if (!keepOrder)
  {
    for (size_t i = 0; i < m_multiDrawData.size(); ++i)
    {
      if (bindRecord(sink, i, mode, indexBuffers))
        drawRecord(sink, i, mode, limits, 0, m_multiDrawData[i]->size());
    }
    return;
  }
  for (const Run& run : m_runs)
  {
    if (bindRecord(sink, run.record, mode, indexBuffers))
      drawRecord(sink, run.record, mode, limits, run.first, run.count);
  }
}

void convertEntries(const PrimitiveConverter& converter, const void* source, uint32_t srcOffset, uint32_t srcNum,
                    size_t typeSize, std::vector<vk::MultiDrawIndexedInfoEXT>& entries,
                    std::vector<unsigned char>& indices)
{
  const auto* base = static_cast<const unsigned char*>(source);
  std::vector<vk::MultiDrawIndexedInfoEXT> converted;
  converted.reserve(entries.size());
  size_t total = 0;
  for (const auto& e : entries)
  {
    vk::MultiDrawIndexedInfoEXT c = e;
    const bool inside = e.firstIndex >= srcOffset && uint64_t(e.firstIndex) + e.indexCount <= uint64_t(srcOffset) + srcNum;
    c.indexCount = inside ? static_cast<uint32_t>(converter.convertElementCount(
                                base + size_t(e.firstIndex - srcOffset) * typeSize, e.indexCount))
                          : 0;
    c.firstIndex = static_cast<uint32_t>(total);
    total += c.indexCount;
    converted.push_back(c);
  }
  indices.assign(total * typeSize, 0);
  for (size_t i = 0; i < entries.size(); ++i)
    if (converted[i].indexCount > 0)
      converter.convertIndexBuffer(base + size_t(entries[i].firstIndex - srcOffset) * typeSize, entries[i].indexCount,
                                   indices.data() + size_t(converted[i].firstIndex) * typeSize,
                                   converted[i].indexCount);
  entries = std::move(converted);
}

} // namespace vulkan
} // namespace dazeridodeda

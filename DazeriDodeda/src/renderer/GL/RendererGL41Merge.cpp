// Draw merging of the OpenGL renderer: batches of draw-property sets with merged vertex and
// index buffers drawn by multi-draws, and the conversion of primitive types that the core
// profile cannot draw.

#include "renderer/GL/RendererGL41.h"

#include "utils/PrimitiveConverter.h"

#include <Quillon/SbElapsedTime.h>
#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace dazeridodeda
{
namespace
{
const char* const primitiveNames[NB_PRIMITIVES] = {"POINT",          "LINE",  "LINE_LOOP",  "LINE_STRIP",
                                                   "TRIANGLE",       "TRIANGLE_STRIP", "TRIANGLE_FAN",
                                                   "PATCH",          "QUAD",  "QUAD_STRIP", "POLYGON"};

const char* primitiveName(PrimitiveType type)
{
  return type < NB_PRIMITIVES ? primitiveNames[type] : "UNKNOWN";
}

size_t componentSize(const VertexBufferProperties& properties)
{
  return static_cast<size_t>(properties.attribComponentsCount) * properties.attribType.getSize();
}

// A view of type 'View' over 'buffer', registered in 'views' under 'handle'.
template <typename View, typename Handle, typename Views, typename Properties>
Handle createView(const Handle& handle, Views& views, const Properties& properties, BufferGL* buffer)
{
  auto view = std::make_shared<View>();
  views.set(handle, view);
  view->create(properties, buffer);
  return handle;
}
} // namespace

// Internal buffers, made and released at once on the executing thread.

BufferHandle RendererGL41::createInternalBuffer(intptr_t size, const void* data)
{
  const BufferHandle handle = allocateBufferHandle();
  auto buffer = std::make_shared<BufferGL>();
  m_bufferResources.set(handle, buffer);
  BufferProperties properties;
  properties.usageFlag = DEVICE_MEMORY;
  properties.size = size;
  properties.data = const_cast<void*>(data);
  buffer->create(properties);
  return handle;
}

VertexBufferHandle RendererGL41::createInternalVertexBuffer(const VertexBufferProperties& properties)
{
  return createView<VertexBufferGL>(allocateVertexBufferHandle(), m_vertexBufferResources, properties,
                          m_bufferResources.get(properties.bufferHandle).get());
}

IndexBufferHandle RendererGL41::createInternalIndexBuffer(const IndexBufferProperties& properties)
{
  return createView<IndexBufferGL>(allocateIndexBufferHandle(), m_indexBufferResources, properties,
                          m_bufferResources.get(properties.bufferHandle).get());
}

ShaderBufferHandle RendererGL41::createInternalShaderBuffer(const ShaderBufferProperties& properties)
{
  return createView<ShaderBufferGL>(allocateShaderBufferHandle(), m_shaderBufferResources, properties,
                          m_bufferResources.get(properties.bufferHandle).get());
}

void RendererGL41::destroyInternalBuffer(const BufferHandle& handle)
{
  if (std::shared_ptr<BufferGL> buffer = m_bufferResources.get(handle))
  {
    buffer->destroy();
    m_bufferResources.destroyHandle(handle);
  }
}

void RendererGL41::destroyInternalVertexBuffer(const VertexBufferHandle& handle)
{
  if (std::shared_ptr<VertexBufferGL> view = m_vertexBufferResources.get(handle))
  {
    view->destroy();
    m_vertexBufferResources.destroyHandle(handle);
  }
}

void RendererGL41::destroyInternalIndexBuffer(const IndexBufferHandle& handle)
{
  if (std::shared_ptr<IndexBufferGL> view = m_indexBufferResources.get(handle))
  {
    view->destroy();
    m_indexBufferResources.destroyHandle(handle);
  }
}

void RendererGL41::destroyInternalShaderBuffer(const ShaderBufferHandle& handle)
{
  if (std::shared_ptr<ShaderBufferGL> view = m_shaderBufferResources.get(handle))
  {
    view->destroy();
    m_shaderBufferResources.destroyHandle(handle);
  }
}

// Hooks that the 4.6 renderer replaces.

void RendererGL41::buildShaderTable(DrawGL&) {}

void RendererGL41::mergeShaderBuffers(Batch&, bool) {}

void RendererGL41::splitToBatch(DrawGL& draw)
{
  draw.getBatches().clear();
  draw.addSingleBatch();
}

// Path choice.

bool RendererGL41::canMerge(const DrawGL& draw)
{
  auto& batches = const_cast<DrawGL&>(draw).getBatches();
  if (draw.isValid())
    return !batches.empty() && batches.front()->m_isMerged;
  if (draw.getNumDrawProperties() > 1)
    return true;
  static const bool mergingEnabled = SoPreferences::getBool("QLN_DAZERIDODEDA_ENABLE_PRIMITIVES_MERGING", true);
  if (!mergingEnabled)
    return false;
  std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(draw.getDrawProperties(0));
  if (!set || set->primitives.size() <= 1)
    return false;
  bool seen[NB_PRIMITIVES] = {};
  bool restart[NB_PRIMITIVES] = {};
  uint32_t restartIndex[NB_PRIMITIVES] = {};
  for (const DrawPrimitive& primitive : set->primitives)
  {
    if (primitive.numInstances > 1)
      return false;
    const unsigned type = primitive.type < NB_PRIMITIVES ? static_cast<unsigned>(primitive.type) : 0u;
    if (!seen[type])
    {
      seen[type] = true;
      restart[type] = primitive.enablePrimitiveRestart;
      restartIndex[type] = primitive.primitiveRestartIndex;
    }
    else if (restart[type] != primitive.enablePrimitiveRestart || restartIndex[type] != primitive.primitiveRestartIndex)
      return false;
  }
  return true;
}

// Merged vertex data.

void RendererGL41::computeMergedBufferSizeAndOffsets(const Batch& batch, size_t& numMergedElements,
                                                     std::vector<size_t>& offsetElements)
{
  offsetElements.clear();
  numMergedElements = 0;
  if (batch.m_drawProperties.empty())
    return;
  std::vector<std::shared_ptr<DrawProperties>> sets;
  for (const DrawPropertiesHandle& handle : batch.m_drawProperties)
    sets.push_back(m_drawPropertiesResources.get(handle));
  offsetElements.assign(sets.size(), 0);
  const size_t attributes = sets.front() ? sets.front()->vertexBuffers.size() : 0;
  for (size_t i = 0; i < attributes; ++i)
    for (size_t p = 0; p < sets.size(); ++p)
    {
      if (!sets[p] || i >= sets[p]->vertexBuffers.size())
        continue;
      std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(sets[p]->vertexBuffers[i]);
      const size_t n = vertexBuffer ? vertexBuffer->getNumElements() : 0;
      offsetElements[p] = std::max(offsetElements[p], n);
    }
  for (size_t n : offsetElements)
    numMergedElements += n;
}

void RendererGL41::mergeVertexBuffers(Batch& batch)
{
  batch.m_vertexBuffers.clear();
  size_t numMergedElements = 0;
  std::vector<size_t> offsetElements;
  computeMergedBufferSizeAndOffsets(batch, numMergedElements, offsetElements);
  std::shared_ptr<DrawProperties> first = m_drawPropertiesResources.get(batch.m_drawProperties.front());
  if (!first)
    return;
  std::vector<uint32_t> drawIndices(numMergedElements, 0);
  size_t drawIndexOffset = 0;

  for (size_t i = 0; i < first->vertexBuffers.size(); ++i)
  {
    std::shared_ptr<VertexBufferGL> firstBuffer = m_vertexBufferResources.get(first->vertexBuffers[i]);
    if (!firstBuffer)
      continue;
    const size_t elementSize = componentSize(firstBuffer->getProperties());
    const BufferHandle raw = createInternalBuffer(static_cast<intptr_t>(elementSize * numMergedElements), nullptr);
    batch.m_buffers.push_back(raw);
    VertexBufferProperties description = firstBuffer->getProperties();
    description.bufferHandle = raw;
    const VertexBufferHandle mergedHandle = createInternalVertexBuffer(description);
    std::shared_ptr<VertexBufferGL> merged = m_vertexBufferResources.get(mergedHandle);
    batch.addChild(merged.get());
    batch.m_vertexBuffers.push_back(mergedHandle);
    BufferGL* mergedRaw = m_bufferResources.get(raw).get();

    size_t destinationOffset = 0;
    for (size_t p = 0; p < batch.m_drawProperties.size(); ++p)
    {
      std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(batch.m_drawProperties[p]);
      std::shared_ptr<VertexBufferGL> source =
          set && i < set->vertexBuffers.size() ? m_vertexBufferResources.get(set->vertexBuffers[i]) : nullptr;
      const size_t slotBytes = offsetElements[p] * elementSize;
      if (source && source->getBuffer() && slotBytes > 0)
      {
        merged->addChild(source.get());
        // Never past the slot: a store with a partial last element would spill into the next.
        const intptr_t bytes = std::min<intptr_t>(source->getBuffer()->getSize(), static_cast<intptr_t>(slotBytes));
        if (bytes > 0)
          source->getBuffer()->copyToBufferGL(mergedRaw, 0, static_cast<intptr_t>(destinationOffset), bytes);
      }
      destinationOffset += slotBytes;
      if (i == 0)
      {
        std::fill_n(drawIndices.begin() + static_cast<long>(drawIndexOffset), offsetElements[p],
                    static_cast<uint32_t>(p));
        drawIndexOffset += offsetElements[p];
      }
    }
    merged->setDirty(false);
  }

  const BufferHandle drawIndexRaw =
      createInternalBuffer(static_cast<intptr_t>(4 * numMergedElements), drawIndices.data());
  batch.m_buffers.push_back(drawIndexRaw);
  VertexBufferProperties drawIndexDescription;
  drawIndexDescription.attribIndex = ATTRIB_CUSTOM;
  drawIndexDescription.attribType = SbDataType::FLOAT;
  drawIndexDescription.attribComponentsCount = 1;
  drawIndexDescription.name = "QlnAttribDrawIndex";
  drawIndexDescription.bufferHandle = drawIndexRaw;
  batch.m_vertexBuffers.push_back(createInternalVertexBuffer(drawIndexDescription));
}

void RendererGL41::unrollOverallProperties(Batch& batch)
{
  std::shared_ptr<DrawProperties> first = m_drawPropertiesResources.get(batch.m_drawProperties.front());
  if (!first || first->overallProperties.empty())
    return;
  size_t numMergedElements = 0;
  std::vector<size_t> offsetElements;
  computeMergedBufferSizeAndOffsets(batch, numMergedElements, offsetElements);
  for (size_t k = 0; k < first->overallProperties.size(); ++k)
  {
    const VertexOverallProperty& property = first->overallProperties[k];
    const size_t size = property.attribComponentsCount * SbDataType(property.dataType).getSize();
    const intptr_t bytes = static_cast<intptr_t>(numMergedElements * size);
    if (bytes == 0)
      continue;
    const BufferHandle raw = createInternalBuffer(bytes, nullptr);
    batch.m_buffers.push_back(raw);
    std::shared_ptr<BufferGL> buffer = m_bufferResources.get(raw);
    buffer->map(0, bytes, SbEnums::WRITE);
    auto* destination = static_cast<char*>(buffer->getMappedAddress());
    if (destination)
    {
      // Each set fills its own slot, so that the values stay aligned with the merged vertices.
      size_t element = 0;
      for (size_t p = 0; p < batch.m_drawProperties.size(); ++p)
      {
        std::shared_ptr<DrawProperties> set = m_drawPropertiesResources.get(batch.m_drawProperties[p]);
        const char* value = set && k < set->overallProperties.size() ? set->overallProperties[k].value.get() : nullptr;
        for (size_t e = 0; e < offsetElements[p]; ++e, ++element)
        {
          if (value)
            std::memcpy(destination + element * size, value, size);
          else
            std::memset(destination + element * size, 0, size);
        }
      }
    }
    buffer->unmap();
    VertexBufferProperties description;
    description.attribIndex = property.attribIndex;
    description.attribType = SbDataType(property.dataType);
    description.attribNormalized = property.attribNormalized;
    description.attribComponentsCount = property.attribComponentsCount;
    description.name = property.name;
    description.bufferHandle = raw;
    batch.m_vertexBuffers.push_back(createInternalVertexBuffer(description));
  }
}

// Merged index data.

void RendererGL41::mergeIndexBuffers(Batch& batch)
{
  batch.m_perPrimData.clear();
  batch.m_perPrimData.reserve(NB_PRIMITIVES);
  std::vector<std::shared_ptr<DrawProperties>> sets;
  for (const DrawPropertiesHandle& handle : batch.m_drawProperties)
    sets.push_back(m_drawPropertiesResources.get(handle));

  const bool oneSet = sets.size() == 1;
  uint32_t bufferSizes[NB_PRIMITIVES] = {};
  int useOriginalIndexBuffer[NB_PRIMITIVES];
  IndexBufferHandle firstIndexBufferHandle[NB_PRIMITIVES];
  SbDataType indexTypes[NB_PRIMITIVES];
  std::fill_n(useOriginalIndexBuffer, NB_PRIMITIVES, oneSet ? -1 : 0);
  uint32_t primTypesMask = 0;

  const auto indexTypeOf = [this](const DrawPrimitive& primitive) {
    std::shared_ptr<IndexBufferGL> indexBuffer = m_indexBufferResources.get(primitive.indexBuffer);
    return indexBuffer ? indexBuffer->getDataType() : getGlobalIndexBufferDataType();
  };

  for (const std::shared_ptr<DrawProperties>& set : sets)
  {
    if (!set)
      continue;
    for (const DrawPrimitive& primitive : set->primitives)
    {
      if (primitive.type >= NB_PRIMITIVES)
        continue;
      const unsigned t = primitive.type;
      indexTypes[t] = indexTypeOf(primitive);
      bufferSizes[t] += primitive.elementsCount * static_cast<uint32_t>(indexTypes[t].getSize());
      primTypesMask |= 1u << t;
      if (useOriginalIndexBuffer[t] == -1)
      {
        useOriginalIndexBuffer[t] = 1;
        firstIndexBufferHandle[t] = primitive.indexBuffer;
      }
      else if (primitive.indexBuffer != firstIndexBufferHandle[t])
        useOriginalIndexBuffer[t] = 0;
    }
  }

  for (unsigned t = 0; t < NB_PRIMITIVES; ++t)
  {
    if (!(primTypesMask & (1u << t)))
      continue;
    Batch::PerPrimData primData;
    const bool copying = useOriginalIndexBuffer[t] == 0;
    std::shared_ptr<IndexBufferGL> merged;
    IndexBufferHandle mergedHandle;
    if (copying)
    {
      const BufferHandle raw = createInternalBuffer(bufferSizes[t], nullptr);
      batch.m_buffers.push_back(raw);
      IndexBufferProperties description;
      description.dataType = indexTypes[t];
      description.bufferHandle = raw;
      mergedHandle = createInternalIndexBuffer(description);
      merged = m_indexBufferResources.get(mergedHandle);
      batch.addChild(merged.get());
      primData.m_primitive.indexBuffer = mergedHandle;
    }
    size_t destinationOffset = 0;
    int currentVertexOffset = 0;
    uint32_t maxIndex = 0;
    for (const std::shared_ptr<DrawProperties>& set : sets)
    {
      if (!set)
        continue;
      uint32_t numTotalElements = 0;
      for (const DrawPrimitive& primitive : set->primitives)
        if (primitive.type == t)
          numTotalElements += primitive.elementsCount;
      for (const DrawPrimitive& primitive : set->primitives)
      {
        if (primitive.type != t)
          continue;
        primData.m_primitive.enablePrimitiveRestart = primitive.enablePrimitiveRestart;
        primData.m_primitive.primitiveRestartIndex = primitive.primitiveRestartIndex;
        primData.m_count.push_back(static_cast<int>(primitive.elementsCount));
        primData.m_baseVertex.push_back(currentVertexOffset);
        if (copying)
        {
          const IndexBufferHandle sourceHandle =
              primitive.indexBuffer.isValid() ? primitive.indexBuffer : getGlobalIndexBuffer(numTotalElements);
          std::shared_ptr<IndexBufferGL> source = m_indexBufferResources.get(sourceHandle);
          const size_t bytes = primitive.elementsCount * (source ? source->getDataType().getSize() : 4);
          if (source && source->getBuffer() && bytes > 0)
          {
            merged->addChild(source.get());
            source->getBuffer()->copyToBufferGL(merged->getBuffer(), static_cast<intptr_t>(primitive.startIndexOffset),
                                                static_cast<intptr_t>(destinationOffset), static_cast<intptr_t>(bytes));
          }
          primData.m_indices.push_back(reinterpret_cast<void*>(destinationOffset));
          destinationOffset += bytes;
        }
        else
        {
          primData.m_indices.push_back(reinterpret_cast<void*>(primitive.startIndexOffset));
          const size_t typeSize = indexTypes[t].getSize();
          maxIndex = std::max(maxIndex, primitive.elementsCount +
                                            static_cast<uint32_t>(primitive.startIndexOffset / (typeSize ? typeSize : 1)));
        }
      }
      size_t largest = 0;
      for (const VertexBufferHandle& handle : set->vertexBuffers)
        if (std::shared_ptr<VertexBufferGL> vertexBuffer = m_vertexBufferResources.get(handle))
          largest = std::max(largest, vertexBuffer->getNumElements());
      currentVertexOffset += static_cast<int>(largest);
    }
    if (copying)
    {
      merged->setDirty(false);
      batch.m_mergedIndexBuffers.push_back(mergedHandle);
    }
    else
    {
      primData.m_primitive.indexBuffer =
          firstIndexBufferHandle[t].isValid() ? firstIndexBufferHandle[t] : getGlobalIndexBuffer(maxIndex);
      // The draw is rebuilt when the set's own index buffer changes or goes.
      if (std::shared_ptr<IndexBufferGL> own = m_indexBufferResources.get(primData.m_primitive.indexBuffer))
        batch.addChild(own.get());
    }
    primData.m_primitive.type = static_cast<PrimitiveType>(t);
    batch.m_perPrimData.push_back(std::move(primData));
  }
}

// Primitive conversion, core profile only.

void RendererGL41::convertPrimitive(Batch& batch, Batch::PerPrimData& primData)
{
  if (m_isCoreProfile < 0)
  {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    m_isCoreProfile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) ? 1 : 0;
  }
  if (m_isCoreProfile == 0)
    return;
  DrawPrimitive& primitive = primData.m_primitive;
  std::shared_ptr<IndexBufferGL> source = m_indexBufferResources.get(primitive.indexBuffer);
  if (!source || !source->getBuffer())
    return;
  PrimitiveConverter::Parameters parameters;
  parameters.primType = primitive.type;
  parameters.fillMode = static_cast<FillMode>(m_currentGfxState.rasterizerState.fillMode);
  parameters.indexDataType = source->getDataType().getType();
  parameters.enablePrimitiveRestart = primitive.enablePrimitiveRestart;
  parameters.primRestartIndex = primitive.primitiveRestartIndex;
  const PrimitiveConverter converter(parameters);
  const PrimitiveType newPrimType = converter.getConvertedPrimitiveType();
  if (newPrimType == primitive.type)
    return;
  static const bool debug = SoPreferences::getBool("QLN_DAZERIDODEDA_DEBUG_PRIMITIVE_CONVERT", false);
  if (debug)
    std::cout << "Primitive Conversion: " << primitiveName(primitive.type) << " -> " << primitiveName(newPrimType)
              << std::endl;
  if (!converter.needsConversion())
  {
    primitive.type = newPrimType;
    return;
  }

  SbElapsedTime elapsed;
  const size_t indexSize = source->getDataType().getSize();
  std::vector<int> counts = primData.m_count;
  std::vector<size_t> offsets;
  for (void* offset : primData.m_indices)
    offsets.push_back(reinterpret_cast<size_t>(offset));
  if (counts.empty())
  {
    counts.push_back(static_cast<int>(primitive.elementsCount));
    offsets.push_back(primitive.startIndexOffset);
  }
  size_t sourceSize = 0;
  for (size_t i = 0; i < counts.size(); ++i)
    sourceSize = std::max(sourceSize, offsets[i] + static_cast<size_t>(counts[i]) * indexSize);
  // Never read past the source store.
  sourceSize = std::min(sourceSize, static_cast<size_t>(source->getBuffer()->getSize()));
  if (debug)
    std::cout << "  PrimitiveRestart: " << (primitive.enablePrimitiveRestart ? "ON" : "OFF") << std::endl
              << "  Num Src Indices: " << sourceSize / indexSize << std::endl;
  if (sourceSize == 0)
    return;

  BufferGL* sourceBuffer = source->getBuffer();
  sourceBuffer->map(0, static_cast<intptr_t>(sourceSize), SbEnums::READ);
  const auto* sourceData = static_cast<const char*>(sourceBuffer->getMappedAddress());
  if (!sourceData)
  {
    sourceBuffer->unmap();
    return;
  }
  std::vector<int> destinationCounts(counts.size(), 0);
  std::vector<size_t> destinationOffsets(counts.size(), 0);
  size_t total = 0;
  for (size_t i = 0; i < counts.size(); ++i)
  {
    const size_t available = offsets[i] < sourceSize ? (sourceSize - offsets[i]) / indexSize : 0;
    const size_t count = std::min(static_cast<size_t>(counts[i]), available);
    counts[i] = static_cast<int>(count);
    destinationCounts[i] = static_cast<int>(converter.convertElementCount(sourceData + offsets[i], count));
    if (i > 0)
      destinationOffsets[i] = destinationOffsets[i - 1] + static_cast<size_t>(destinationCounts[i - 1]) * indexSize;
    total += static_cast<size_t>(destinationCounts[i]);
  }
  if (debug)
    std::cout << "  Num Dst Indices: " << total << " (took " << elapsed.getElapsed() << " seconds to compute)"
              << std::endl;
  if (total * indexSize == 0)
  {
    sourceBuffer->unmap();
    return;
  }

  const BufferHandle raw = createInternalBuffer(static_cast<intptr_t>(total * indexSize), nullptr);
  batch.m_buffers.push_back(raw);
  IndexBufferProperties description;
  description.dataType = source->getDataType();
  description.bufferHandle = raw;
  const IndexBufferHandle convertedHandle = createInternalIndexBuffer(description);
  std::shared_ptr<IndexBufferGL> converted = m_indexBufferResources.get(convertedHandle);
  batch.addChild(converted.get());
  converted->addChild(source.get());
  batch.m_mergedIndexBuffers.push_back(convertedHandle);

  BufferGL* destinationBuffer = converted->getBuffer();
  destinationBuffer->map(0, static_cast<intptr_t>(total * indexSize), SbEnums::READ_WRITE);
  auto* destinationData = static_cast<char*>(destinationBuffer->getMappedAddress());
  if (destinationData)
    for (size_t i = 0; i < counts.size(); ++i)
      converter.convertIndexBuffer(sourceData + offsets[i], static_cast<size_t>(counts[i]),
                                   destinationData + destinationOffsets[i], static_cast<size_t>(destinationCounts[i]));
  destinationBuffer->unmap();
  sourceBuffer->unmap();
  batch.setDirty(false);
  if (debug)
    std::cout << "  Buffer Conversion Time: " << elapsed.getElapsed() << " seconds" << std::endl;

  primitive.indexBuffer = convertedHandle;
  if (primitive.elementsCount == 0)
  {
    primData.m_count = destinationCounts;
    primData.m_indices.clear();
    for (size_t offset : destinationOffsets)
      primData.m_indices.push_back(reinterpret_cast<void*>(offset));
  }
  else
  {
    primitive.elementsCount = static_cast<uint32_t>(destinationCounts[0]);
    primData.m_count.clear();
    primData.m_indices.clear();
  }
  primitive.startVertex = 0;
  primitive.startIndexOffset = 0;
  primitive.enablePrimitiveRestart = false;
  primitive.type = newPrimType;
}

// Release.

void RendererGL41::destroyBatches(DrawGL& draw)
{
  for (const std::unique_ptr<Batch>& batch : draw.getBatches())
    if (!batch->m_buffers.empty())
      destroyMergedBuffers(*batch);
  draw.getBatches().clear();
}

void RendererGL41::destroyMergedBuffers(Batch& batch)
{
  if (batch.m_useMergedVertexBuffers)
    for (const VertexBufferHandle& handle : batch.m_vertexBuffers)
      destroyInternalVertexBuffer(handle);
  batch.m_vertexBuffers.clear();
  for (const IndexBufferHandle& handle : batch.m_mergedIndexBuffers)
    destroyInternalIndexBuffer(handle);
  batch.m_mergedIndexBuffers.clear();
  batch.m_perPrimData.clear();
  for (int slot = 0; slot < 2; ++slot)
  {
    destroyInternalShaderBuffer(batch.m_indirectShaderBuffer[slot]);
    destroyInternalShaderBuffer(batch.m_mergedShaderBufferHandle[slot]);
    batch.m_indirectShaderBuffer[slot] = ShaderBufferHandle();
    batch.m_mergedShaderBufferHandle[slot] = ShaderBufferHandle();
    batch.m_mergedShaderRawBuffers[slot][0] = BufferHandle();
    batch.m_mergedShaderRawBuffers[slot][1] = BufferHandle();
  }
  for (const BufferHandle& handle : batch.m_buffers)
    destroyInternalBuffer(handle);
  batch.m_buffers.clear();
}

} // namespace dazeridodeda

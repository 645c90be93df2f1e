#pragma once
// Geometry of a draw on the Vulkan back end: the overall-value buffers, the vertex buffers bound
// for the draw's pipeline, and the primitives regrouped into multi-draw records (one per key of
// index buffer, type, instancing and restart). Types Vulkan cannot draw are rewritten into
// index lists once per fill mode (the solid and points modes count as one).
//
// Records are drawn either grouped by key (one call per record, split at the device's
// multi-draw limit) or, where the result depends on the order of primitives (blending,
// depth-equal passes), as runs in the primitives' own order.
//
// Render thread only, except the identity index list, which every renderer of the process
// shares under its own lock.

#include "renderer/vulkan/Buffer.h"

#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace dazeridodeda
{
class PrimitiveConverter;

namespace vulkan
{

class FrameManager;
class IndexBuffer;
class MemoryAllocator;

vk::PrimitiveTopology translate(PrimitiveType type);

// How draw calls may be grouped: multi-draw support and the device's largest multi-draw count.
struct MultiDrawLimits
{
  bool enabled = false;
  uint32_t maxCount = 0;
};

// Receives the calls that drawing records; recorded into a command buffer, or by tests.
class DrawCallSink
{
public:
  virtual ~DrawCallSink() = default;
  virtual void setTopology(PrimitiveType type) = 0;
  virtual void setPrimitiveRestart(bool enable) = 0;
  virtual void bindIndexBuffer(vk::Buffer buffer, vk::IndexType type) = 0;
  virtual void draw(const vk::MultiDrawInfoEXT& entry, uint32_t instances, uint32_t firstInstance) = 0;
  virtual void drawIndexed(const vk::MultiDrawIndexedInfoEXT& entry, uint32_t instances, uint32_t firstInstance) = 0;
  virtual void drawMulti(const vk::MultiDrawInfoEXT* entries, uint32_t count, uint32_t instances,
                         uint32_t firstInstance) = 0;
  virtual void drawMultiIndexed(const vk::MultiDrawIndexedInfoEXT* entries, uint32_t count, uint32_t instances,
                                uint32_t firstInstance) = 0;
};

// Records into a command buffer.
class CommandBufferSink : public DrawCallSink
{
public:
  explicit CommandBufferSink(vk::CommandBuffer commandBuffer) : m_cb(commandBuffer) {}
  void setTopology(PrimitiveType type) override;
  void setPrimitiveRestart(bool enable) override;
  void bindIndexBuffer(vk::Buffer buffer, vk::IndexType type) override;
  void draw(const vk::MultiDrawInfoEXT& entry, uint32_t instances, uint32_t firstInstance) override;
  void drawIndexed(const vk::MultiDrawIndexedInfoEXT& entry, uint32_t instances, uint32_t firstInstance) override;
  void drawMulti(const vk::MultiDrawInfoEXT* entries, uint32_t count, uint32_t instances,
                 uint32_t firstInstance) override;
  void drawMultiIndexed(const vk::MultiDrawIndexedInfoEXT* entries, uint32_t count, uint32_t instances,
                        uint32_t firstInstance) override;

private:
  vk::CommandBuffer m_cb;
};

// Draws 'count' entries: single calls, or multi-draw calls of at most limits.maxCount entries
// (a last chunk of one entry is a single call). Order is kept.
void drawEntries(DrawCallSink& sink, const vk::MultiDrawInfoEXT* entries, size_t count, uint32_t instances,
                 uint32_t firstInstance, const MultiDrawLimits& limits);
void drawEntries(DrawCallSink& sink, const vk::MultiDrawIndexedInfoEXT* entries, size_t count, uint32_t instances,
                 uint32_t firstInstance, const MultiDrawLimits& limits);

// The identity index list (entry i holds i), shared by every renderer of the process: a
// snapshot holding at least maxElt + 1 entries, which stays valid while held even when another
// thread grows the list.
std::shared_ptr<const std::vector<uint32_t>> getDefaultIndexBuffer(uint32_t maxElt);

// The restart index of an index type (0xFF, 0xFFFF or 0xFFFFFFFF).
uint32_t primitiveRestartIndex(SbDataType::DataType indexType);

class DrawProperties
{
public:
  struct DrawDataKey
  {
    IndexBufferHandle indexBuffer;
    PrimitiveType type = PRIM_POINT;
    uint32_t numInstances = 1;
    uint32_t instanceOffset = 0;
    bool enablePrimitiveRestart = false;
    bool operator<(const DrawDataKey& other) const;
  };

  struct ConvertedData
  {
    Buffer convertedBuffer;
    std::vector<vk::MultiDrawIndexedInfoEXT> drawInfos;
  };

  class MultiDrawDataBase
  {
  public:
    explicit MultiDrawDataBase(const DrawDataKey& k) : key(k) {}
    virtual ~MultiDrawDataBase() = default;
    virtual uint32_t getElementOffset() const = 0;
    virtual uint32_t getElementCount() const = 0;
    virtual size_t size() const = 0;
    // Draws entries [first, first + count) of the record's own entries.
    virtual void draw(DrawCallSink& sink, const MultiDrawLimits& limits, size_t first, size_t count) const = 0;
    virtual void copyToConvertedData(ConvertedData& data) const = 0;

    void destroy(const MemoryAllocator& allocator, FrameManager& frameManager);
    ConvertedData& getConvertedData(FillMode mode);
    PrimitiveType getType(FillMode mode) const;
    void setConvertedType(FillMode mode, PrimitiveType type);
    const Buffer* getConvertedBuffer(FillMode mode) const;
    // Draws entries [first, first + count) of the converted data of the mode; false without it.
    bool drawConverted(DrawCallSink& sink, FillMode mode, const MultiDrawLimits& limits, size_t first,
                       size_t count) const;

    DrawDataKey key;
    PrimitiveType convertedTypeSolid = NB_PRIMITIVES;
    std::unique_ptr<ConvertedData> convertedDataSolid;
    PrimitiveType convertedTypeLines = NB_PRIMITIVES;
    std::unique_ptr<ConvertedData> convertedDataLines;
  };

  class MultiDrawData : public MultiDrawDataBase
  {
  public:
    using MultiDrawDataBase::MultiDrawDataBase;
    uint32_t getElementOffset() const override;
    uint32_t getElementCount() const override;
    size_t size() const override { return drawInfos.size(); }
    void draw(DrawCallSink& sink, const MultiDrawLimits& limits, size_t first, size_t count) const override;
    void copyToConvertedData(ConvertedData& data) const override;
    std::vector<vk::MultiDrawInfoEXT> drawInfos;
  };

  class MultiDrawIndexedData : public MultiDrawDataBase
  {
  public:
    using MultiDrawDataBase::MultiDrawDataBase;
    uint32_t getElementOffset() const override;
    uint32_t getElementCount() const override;
    size_t size() const override { return drawInfos.size(); }
    void draw(DrawCallSink& sink, const MultiDrawLimits& limits, size_t first, size_t count) const override;
    void copyToConvertedData(ConvertedData& data) const override;
    static void draw(const DrawDataKey& key, const std::vector<vk::MultiDrawIndexedInfoEXT>& entries,
                     DrawCallSink& sink, const MultiDrawLimits& limits, size_t first, size_t count);
    std::vector<vk::MultiDrawIndexedInfoEXT> drawInfos;
  };

  // A run of consecutive primitives of one record: entries [first, first + count) of it.
  struct Run
  {
    uint32_t record = 0;
    uint32_t first = 0;
    uint32_t count = 0;
  };

  DrawProperties() = default;
  DrawProperties(const DrawProperties&) = delete;
  DrawProperties& operator=(const DrawProperties&) = delete;

  void create(const MemoryAllocator& allocator, FrameManager& frameManager, const dazeridodeda::DrawProperties& p)
  {
    update(allocator, frameManager, p);
  }
  // Releases the previous GPU data and rebuilds overall buffers and records.
  void update(const MemoryAllocator& allocator, FrameManager& frameManager, const dazeridodeda::DrawProperties& p);
  void destroy(const MemoryAllocator& allocator, FrameManager& frameManager);
  // The records and runs of a primitive list (no GPU work; used by update).
  void buildRecords(const std::vector<DrawPrimitive>& primitives);

  const dazeridodeda::DrawProperties& getProperties() const { return m_properties; }
  void setVertexBuffers(const std::vector<vk::Buffer>& buffers, const std::vector<vk::DeviceSize>& offsets)
  {
    m_vertexBuffers = buffers;
    m_vertexBufferOffsets = offsets;
  }
  const std::vector<vk::Buffer>& getVertexBuffers() const { return m_vertexBuffers; }
  const std::vector<vk::DeviceSize>& getVertexBufferOffsets() const { return m_vertexBufferOffsets; }
  Buffer& getOverallBuffer(size_t index) { return *m_overallBuffers[index]; }
  size_t getNumOverallBuffers() const { return m_overallBuffers.size(); }
  const std::vector<std::unique_ptr<MultiDrawDataBase>>& getMultiDrawData() const { return m_multiDrawData; }
  const std::vector<Run>& getRuns() const { return m_runs; }
  bool areConvertedBuffersValid(FillMode mode) const
  {
    return mode == FILL_WIREFRAME ? m_convertedBuffersWFValid : m_convertedBuffersValid;
  }
  void setConvertedBuffersValid(FillMode mode)
  {
    (mode == FILL_WIREFRAME ? m_convertedBuffersWFValid : m_convertedBuffersValid) = true;
  }

  // Records the draw calls of every record; 'indexBuffers' holds, for record i, its index
  // buffer or null. With 'keepOrder', runs are drawn in the primitives' order instead of
  // record by record.
  void draw(DrawCallSink& sink, FillMode mode, const std::vector<IndexBuffer*>& indexBuffers,
            const MultiDrawLimits& limits, bool keepOrder) const;

private:
  // False when the record needs an index buffer that is gone: it is then not drawn.
  bool bindRecord(DrawCallSink& sink, size_t record, FillMode mode, const std::vector<IndexBuffer*>& indexBuffers) const;
  void drawRecord(DrawCallSink& sink, size_t record, FillMode mode, const MultiDrawLimits& limits, size_t first,
                  size_t count) const;

  dazeridodeda::DrawProperties m_properties;
  std::vector<std::unique_ptr<Buffer>> m_overallBuffers;
  std::vector<vk::Buffer> m_vertexBuffers;
  std::vector<vk::DeviceSize> m_vertexBufferOffsets;
  std::vector<std::unique_ptr<MultiDrawDataBase>> m_multiDrawData;
  std::vector<Run> m_runs;
  bool m_convertedBuffersValid = false;
  bool m_convertedBuffersWFValid = false;
};

// Rewrites the index ranges of 'entries' (reading 'source', which addresses index 'srcOffset'
// and holds indices of 'typeSize' bytes) with 'converter': the new entries lie back to back in
// entry order and 'indices' receives the new list. Entries outside the source are dropped.
void convertEntries(const PrimitiveConverter& converter, const void* source, uint32_t srcOffset, uint32_t srcNum,
                    size_t typeSize, std::vector<vk::MultiDrawIndexedInfoEXT>& entries,
                    std::vector<unsigned char>& indices);

} // namespace vulkan
} // namespace dazeridodeda

#pragma once
// A render-engine query on the Vulkan back end: one query pool of one or two queries whose kind
// follows the query type. begin and end record into a command buffer (begin resets the pool
// first); getResult reads the value once the GPU has produced it and resets the pool on the host.
//
// A read only waits for a query whose begin and end were both recorded since it was created or
// last read; any other query (never issued, or whose frame was never executed) reads back as not
// available at once. The pool is reset on the host when it is made, so it never holds
// uninitialised queries.

#include <DazeriDodeda/ResourceProperties.h>

#include <vulkan/vulkan.hpp>

#include <optional>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;

// A transform-feedback stream query's record; only the primitives written are reported.
struct TransformFeedbackQueryResult
{
  uint32_t numPrimitivesWritten = 0;
  uint32_t numPrimitivesDrawn = 0;
};

class Query
{
public:
  Query() = default;
  // The pool must have gone through destroy() before.
  ~Query() = default;

  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Makes the pool for the type; an equal pool description keeps the pool there is.
  void create(vk::Device device, FrameManager& frameManager, const QueryProperties& properties);
  // Hands the pool to the current frame's frame-finished callbacks.
  void destroy(vk::Device device, FrameManager& frameManager);

  void begin(vk::CommandBuffer commandBuffer);
  void end(vk::CommandBuffer commandBuffer);
  // The result, waiting for the GPU, when the query was issued since it was made or last read;
  // std::nullopt (not available) without waiting otherwise.
  std::optional<QueryResult> getResult(vk::Device device);

  SbEnums::QueryType getType() const { return m_type; }
  vk::QueryPool getPool() const { return m_queryPool; }
  const vk::QueryPoolCreateInfo& getPoolCreateInfo() const { return m_queryPoolCreateInfo; }
  vk::QueryControlFlags getControlFlags() const { return m_queryControlFlags; }
  bool isIssued() const { return m_issued; }

private:
  SbEnums::QueryType m_type = SbEnums::QUERY_SAMPLES_PASSED;
  vk::QueryPool m_queryPool;
  vk::QueryPoolCreateInfo m_queryPoolCreateInfo{{}, vk::QueryType::eOcclusion, 0};
  vk::QueryControlFlags m_queryControlFlags;
  bool m_begun = false;  // begin recorded, end not yet
  bool m_issued = false; // begin and end recorded since the last read
};

} // namespace vulkan
} // namespace dazeridodeda

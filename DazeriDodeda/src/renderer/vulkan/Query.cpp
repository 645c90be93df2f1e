#include "renderer/vulkan/Query.h"

#include "renderer/vulkan/FrameManager.h"

#include <array>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

constexpr size_t s_numQueryTypes = 7;

vk::QueryType translateQueryType(SbEnums::QueryType type)
{
  static const std::array<vk::QueryType, s_numQueryTypes> table = {
    vk::QueryType::eOcclusion,
    vk::QueryType::eOcclusion,
    vk::QueryType::eOcclusion,
    vk::QueryType::ePrimitivesGeneratedEXT,
    vk::QueryType::eTransformFeedbackStreamEXT,
    vk::QueryType::eTimestamp,
    vk::QueryType::eTimestamp,
  };
  return table[static_cast<size_t>(type) % s_numQueryTypes];
}

uint32_t translateQueryNumber(SbEnums::QueryType type)
{
  return type == SbEnums::QUERY_TIME_ELAPSED ? 2 : 1;
}

vk::QueryControlFlags getQueryControlFlags(SbEnums::QueryType type)
{
  static const std::array<vk::QueryControlFlags, s_numQueryTypes> table = {
    vk::QueryControlFlagBits::ePrecise, vk::QueryControlFlagBits::ePrecise, {}, {}, {}, {}, {},
  };
  return table[static_cast<size_t>(type) % s_numQueryTypes];
}

bool isTimestamp(SbEnums::QueryType type)
{
  return type == SbEnums::QUERY_TIME_ELAPSED || type == SbEnums::QUERY_TIMESTAMP;
}

// Reads 'count' queries from query 0, waiting for them; VK_NOT_READY is accepted.
void readPool(vk::Device device, vk::QueryPool pool, uint32_t count, void* data, size_t size, vk::DeviceSize stride,
              vk::QueryResultFlags flags, const char* operation)
{
  const vk::Result result = device.getQueryPoolResults(pool, 0, count, size, data, stride,
                                                       flags | vk::QueryResultFlagBits::eWait);
  if (result != vk::Result::eSuccess && result != vk::Result::eNotReady)
    vk::throwResultException(result, operation);
}

} // namespace

void Query::create(vk::Device device, FrameManager& frameManager, const QueryProperties& properties)
{
  const vk::QueryPoolCreateInfo createInfo({}, translateQueryType(properties.type),
                                           translateQueryNumber(properties.type));
  if (createInfo == m_queryPoolCreateInfo && m_queryPool)
  {
    // Occlusion kinds share one pool description: the pool serves, the kind still changes.
    m_type = properties.type;
    m_queryControlFlags = getQueryControlFlags(properties.type);
    return;
  }
  destroy(device, frameManager);
  m_type = properties.type;
  m_queryPoolCreateInfo = createInfo;
  const vk::Result result = device.createQueryPool(&m_queryPoolCreateInfo, nullptr, &m_queryPool);
  if (result != vk::Result::eSuccess)
    vk::throwResultException(result, "vk::Device::createQueryPool");
  device.resetQueryPool(m_queryPool, 0, m_queryPoolCreateInfo.queryCount);
  m_queryControlFlags = getQueryControlFlags(properties.type);
  m_begun = false;
  m_issued = false;
}

void Query::destroy(vk::Device device, FrameManager& frameManager)
{
  if (!m_queryPool)
    return;
  const vk::QueryPool pool = m_queryPool;
  frameManager.onFrameFinished().connect([device, pool] { device.destroyQueryPool(pool); });
  m_queryPool = nullptr;
  m_begun = false;
  m_issued = false;
}

void Query::begin(vk::CommandBuffer commandBuffer)
{
  commandBuffer.resetQueryPool(m_queryPool, 0, m_queryPoolCreateInfo.queryCount);
  if (m_type == SbEnums::QUERY_TIME_ELAPSED)
    commandBuffer.writeTimestamp2(vk::PipelineStageFlagBits2::eAllCommands, m_queryPool, 0);
  else if (!isTimestamp(m_type))
    commandBuffer.beginQuery(m_queryPool, 0, m_queryControlFlags);
  m_begun = true;
  m_issued = false;
}

void Query::end(vk::CommandBuffer commandBuffer)
{
  const uint32_t last = m_queryPoolCreateInfo.queryCount - 1;
  if (isTimestamp(m_type))
  {
    // A lone timestamp needs its reset: begin may not have been recorded.
    if (!m_begun)
      commandBuffer.resetQueryPool(m_queryPool, last, 1);
    commandBuffer.writeTimestamp2(vk::PipelineStageFlagBits2::eAllCommands, m_queryPool, last);
    m_issued = m_begun || m_type == SbEnums::QUERY_TIMESTAMP;
  }
  else
  {
    if (!m_begun)
      return; // no open query to end
    commandBuffer.endQuery(m_queryPool, last);
    m_issued = true;
  }
  m_begun = false;
}

std::optional<QueryResult> Query::getResult(vk::Device device)
{
  if (!m_issued || !m_queryPool)
    return std::nullopt;
  QueryResult result;
  using R = vk::QueryResultFlagBits;
  switch (m_type)
  {
  case SbEnums::QUERY_SAMPLES_PASSED:
  case SbEnums::QUERY_ANY_SAMPLES_PASSED:
  case SbEnums::QUERY_ANY_SAMPLES_PASSED_CONSERVATIVE:
  case SbEnums::QUERY_PRIMITIVES_GENERATED:
  {
    uint32_t value = 0;
    readPool(device, m_queryPool, 1, &value, sizeof(value), sizeof(value), {}, "vk::Device::getQueryPoolResult");
    if (m_type == SbEnums::QUERY_SAMPLES_PASSED)
      result.samplesPassed = value;
    else if (m_type == SbEnums::QUERY_ANY_SAMPLES_PASSED)
      result.anySamplesPassed = value != 0;
    else if (m_type == SbEnums::QUERY_ANY_SAMPLES_PASSED_CONSERVATIVE)
      result.anySamplesPassedConservative = value != 0;
    else
      result.primitivesGenerated = value;
    break;
  }
  case SbEnums::QUERY_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN:
  {
    TransformFeedbackQueryResult value;
    readPool(device, m_queryPool, 1, &value, sizeof(value), sizeof(value), {}, "vk::Device::getQueryPoolResult");
    result.transformFeedbackPrimitivesWritten = value.numPrimitivesWritten;
    break;
  }
  case SbEnums::QUERY_TIME_ELAPSED:
  {
    uint64_t values[2] = {0, 0};
    readPool(device, m_queryPool, 2, values, sizeof(values), sizeof(uint64_t), R::e64,
             "vk::Device::getQueryPoolResults");
    result.timeElapsed = values[1] - values[0];
    break;
  }
  case SbEnums::QUERY_TIMESTAMP:
  {
    uint64_t value = 0;
    readPool(device, m_queryPool, 1, &value, sizeof(value), sizeof(value), R::e64, "vk::Device::getQueryPoolResult");
    result.timeStamp = value;
    break;
  }
  default:
    break;
  }
  device.resetQueryPool(m_queryPool, 0, m_queryPoolCreateInfo.queryCount);
  m_issued = false;
  return result;
}

} // namespace vulkan
} // namespace dazeridodeda

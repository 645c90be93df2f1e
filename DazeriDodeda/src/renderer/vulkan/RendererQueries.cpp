// Query commands: pools made as pre-commands, begin and end recorded outside rendering passes,
// results read right after the frame that asked for them has been submitted.

#include "renderer/vulkan/Query.h"
#include "renderer/vulkan/Renderer.h"

namespace dazeridodeda
{
namespace vulkan
{

void Renderer::execute(CommandCreateQuery& c)
{
  interruptRendering();
  auto query = std::make_shared<Query>();
  query->create(m_device, m_frameManager, c.properties);
  m_resources.set(c.handle, std::move(query));
}

void Renderer::execute(CommandBeginQuery& c)
{
  interruptRendering();
  if (auto query = find(c.handle, "begin", "query"))
  {
    query->begin(m_frameManager.getCommandBuffer());
    noteRecordedWork();
  }
}

void Renderer::execute(CommandEndQuery& c)
{
  interruptRendering();
  if (auto query = find(c.handle, "end", "query"))
  {
    query->end(m_frameManager.getCommandBuffer());
    noteRecordedWork();
  }
}

void Renderer::execute(CommandGetQueryResult& c)
{
  const QueryHandle handle = c.handle;
  m_frameManager.onFrameSubmitted().connect([this, handle] {
    auto query = m_resources.get(handle);
    if (!query)
      return; // destroyed in the frame that asked
    if (const std::optional<QueryResult> result = query->getResult(m_device))
      postQueryResult(handle, *result);
    else
      Logger::warn("[Renderer] Query {} has no result: it was not begun and ended since its last read.",
                   handle.index);
  });
}

void Renderer::execute(CommandDestroyQuery& c)
{
  clearQueryResult(c.handle);
  destroyObject(c.handle, "query", [this](Query* query) { query->destroy(m_device, m_frameManager); });
}

} // namespace vulkan
} // namespace dazeridodeda

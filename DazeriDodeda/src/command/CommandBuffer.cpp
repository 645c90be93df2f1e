#include "command/CommandBuffer.h"

#include <algorithm>

namespace dazeridodeda
{

void CommandBuffer::addCommands(const CommandBuffer& buffer)
{
  addCommands(buffer, SbVec2i32(0, static_cast<int32_t>(buffer.m_commands.size())));
}

void CommandBuffer::addCommands(const CommandBuffer& buffer, const SbVec2i32& range)
{
  const long size = static_cast<long>(buffer.m_commands.size());
  const long first = std::clamp<long>(range[0], 0, size);
  const long last = std::clamp<long>(range[1], first, size);
  if (&buffer == this)
  {
    // Inserting a vector's own range into itself would read through invalidated iterators.
    const CommandList copy(m_commands.begin() + first, m_commands.begin() + last);
    m_commands.insert(m_commands.end(), copy.begin(), copy.end());
    return;
  }
  m_commands.insert(m_commands.end(), buffer.m_commands.begin() + first, buffer.m_commands.begin() + last);
}

} // namespace dazeridodeda

#pragma once
// Ordered list of shared command references. A command may stand in several buffers (a cache
// and the frames it was appended to); it goes with its last reference.

#include "command/CommandBase.h"
#include "command/CommandAllocator.h"

#include <Quillon/SbVec2i32.h>

#include <memory>
#include <utility>
#include <vector>

namespace dazeridodeda
{

class CommandBuffer
{
public:
  using CommandList = std::vector<std::shared_ptr<CommandBase>>;

  CommandBuffer() = default;
  ~CommandBuffer() = default;

  // Appends a default-constructed command; the caller fills it at once with init(). One block
  // (from the command pool); the reference moves into the list without touching its count.
  template <typename T> T& addCommand()
  {
    auto command = std::allocate_shared<T>(helper::CommandAllocator<T>());
    T& added = *command;
    m_commands.push_back(std::move(command));
    return added;
  }

  // addCommand() followed by init(args...). A command whose init() throws is removed again,
  // so no renderer ever sees it half filled.
  template <typename T, typename... Args> T& record(Args&&... args)
  {
    T& command = addCommand<T>();
    try
    {
      command.init(std::forward<Args>(args)...);
    }
    catch (...)
    {
      m_commands.pop_back();
      throw;
    }
    return command;
  }

  void addCommands(const CommandBuffer& buffer);
  // Commands of 'buffer' with index in [range[0], range[1]); a range outside 'buffer' is
  // clamped to it.
  void addCommands(const CommandBuffer& buffer, const SbVec2i32& range);

  void clear() { m_commands.clear(); }
  bool empty() const { return m_commands.empty(); }
  size_t size() const { return m_commands.size(); }
  const CommandList& getCommandList() const { return m_commands; }

private:
  CommandList m_commands;
};

} // namespace dazeridodeda

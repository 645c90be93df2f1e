#include "utils/Callback.h"

#include <atomic>

namespace dazeridodeda
{
namespace utils
{

Callback::Id Callback::getNextId()
{
  static std::atomic<Id> s_nextId{1};
  return s_nextId.fetch_add(1);
}

Callback::Id Callback::connect(const Slot& slot)
{
  const Id id = getNextId();
  m_slots.emplace(id, slot);
  return id;
}

void Callback::connect(Id id, const Slot& slot)
{
  auto it = m_slots.find(id);
  if (it != m_slots.end())
    it->second = slot;
}

void Callback::disconnect(Id id)
{
  m_slots.erase(id);
}

void Callback::disconnect_all()
{
  m_slots.clear();
}

void Callback::trigger()
{
  for (auto& entry : m_slots)
    entry.second();
}

void Callback::trigger_for_all_but_one(Id excludedID)
{
  for (auto& entry : m_slots)
  {
    if (entry.first != excludedID)
      entry.second();
  }
}

void Callback::trigger_for(Id id)
{
  auto it = m_slots.find(id);
  if (it != m_slots.end())
    it->second();
}

} // namespace utils
} // namespace dazeridodeda

#include <Quillon/SoLists.h>
#include <Quillon/SoType.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace
{
struct TypeEntry
{
  SbName name;
  unsigned int parent = 0;
  SoType::instantiationMethod method = nullptr;
  short data = 0;
  bool removed = false;
};

// Index 0 is the bad type; entries are never erased so that stale ids stay harmless.
struct TypeRegistry
{
  std::mutex mutex;
  std::deque<TypeEntry> entries{TypeEntry{}};
  std::unordered_map<const char*, unsigned int> byName; // SbName strings are unique pointers

  static TypeRegistry& get()
  {
    static TypeRegistry registry;
    return registry;
  }
};
} // namespace

SoType SoType::createType(SoType parent, const SbName& name, instantiationMethod method, short data)
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  TypeEntry entry;
  entry.name = name;
  entry.parent = parent.m_index;
  entry.method = method;
  entry.data = data;
  reg.entries.push_back(entry);
  unsigned int index = static_cast<unsigned int>(reg.entries.size() - 1);
  reg.byName[name.getString()] = index;
  return SoType(index);
}

SoType SoType::overrideType(SoType existing, instantiationMethod method)
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (existing.m_index != 0 && existing.m_index < reg.entries.size())
    reg.entries[existing.m_index].method = method;
  return existing;
}

bool SoType::removeType(const SbName& name)
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.byName.find(name.getString());
  if (it == reg.byName.end())
    return false;
  reg.entries[it->second].removed = true;
  reg.byName.erase(it);
  return true;
}

SoType SoType::fromName(const SbName& name)
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.byName.find(name.getString());
  if (it != reg.byName.end())
    return SoType(it->second);
  const char* text = name.getString();
  if (std::strncmp(text, "So", 2) == 0 && text[2] != '\0')
  {
    it = reg.byName.find(SbName(text + 2).getString());
    if (it != reg.byName.end())
      return SoType(it->second);
  }
  return SoType();
}

SbName SoType::getName() const
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return reg.entries[m_index].name;
}

SoType SoType::getParent() const
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return SoType(reg.entries[m_index].parent);
}

short SoType::getData() const
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return reg.entries[m_index].data;
}

bool SoType::isDerivedFrom(SoType parent) const
{
  if (isBad() || parent.isBad())
    return false;
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  for (unsigned int t = m_index; t != 0; t = reg.entries[t].parent)
    if (t == parent.m_index)
      return true;
  return false;
}

int SoType::getAllDerivedFrom(SoType type, SoTypeList& list)
{
  int count = 0;
  const unsigned int n = static_cast<unsigned int>(getNumTypes());
  for (unsigned int i = 1; i < n; ++i)
  {
    SoType candidate(i);
    bool removed;
    {
      TypeRegistry& reg = TypeRegistry::get();
      std::lock_guard<std::mutex> lock(reg.mutex);
      removed = reg.entries[i].removed;
    }
    if (!removed && candidate.isDerivedFrom(type))
    {
      list.append(candidate);
      ++count;
    }
  }
  return count;
}

bool SoType::canCreateInstance() const
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return reg.entries[m_index].method != nullptr && !reg.entries[m_index].removed;
}

void* SoType::createInstance() const
{
  instantiationMethod method;
  {
    TypeRegistry& reg = TypeRegistry::get();
    std::lock_guard<std::mutex> lock(reg.mutex);
    method = reg.entries[m_index].removed ? nullptr : reg.entries[m_index].method;
  }
  return method ? method() : nullptr;
}

int SoType::getNumTypes()
{
  TypeRegistry& reg = TypeRegistry::get();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return static_cast<int>(reg.entries.size());
}

int SoTypeList::find(SoType type) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == type)
      return static_cast<int>(i);
  return -1;
}

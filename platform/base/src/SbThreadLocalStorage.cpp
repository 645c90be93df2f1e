#include <Quillon/SbThreadLocalStorage.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoMemoryError.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{

typedef SbThreadLocalStorage::SoInitTLSClassCB InitCB;
typedef SbThreadLocalStorage::SoExitTLSClassCB ExitCB;

class ThreadBlocks;

struct Slot
{
  size_t byteSize = 0;
  InitCB* init = nullptr;
  ExitCB* exit = nullptr;
  bool live = true;
  std::unordered_map<const ThreadBlocks*, void*> blocks;  // per thread
};

// Ids are slot indices and are never reused, so a stale id cannot reach another storage.
struct Registry
{
  std::mutex mutex;
  std::vector<Slot> slots;

  Slot* liveSlot(size_t id)
  {
    return id < slots.size() && slots[id].live ? &slots[id] : nullptr;
  }
};

// Never destroyed: threads may end (and release their blocks) after static destruction.
Registry& registry()
{
  static Registry* r = new Registry;
  return *r;
}

// The block whose init or exit routine runs on this thread: getStorage() answers it.
struct CallbackBlock
{
  size_t id;
  void* block;
};
thread_local CallbackBlock t_callback{SbThreadLocalStorage::INVALID_ID, nullptr};

void runFor(void (*routine)(), size_t id, void* block)
{
  const CallbackBlock saved = t_callback;
  t_callback = {id, block};
  routine();
  t_callback = saved;
}

void release(ExitCB* exit, size_t id, void* block)
{
  if (exit)
    runFor(exit, id, block);
  std::free(block);
}

// The calling thread's record; its destruction at thread end releases the thread's blocks.
class ThreadBlocks
{
public:
  ~ThreadBlocks()
  {
    struct Owned
    {
      size_t id;
      void* block;
      ExitCB* exit;
    };
    std::vector<Owned> owned;
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      for (size_t id = 0; id < reg.slots.size(); ++id)
      {
        Slot& slot = reg.slots[id];
        auto it = slot.blocks.find(this);
        if (it == slot.blocks.end())
          continue;
        owned.push_back({id, it->second, slot.exit});
        slot.blocks.erase(it);
      }
    }
    for (const Owned& o : owned)
      release(o.exit, o.id, o.block);
  }
};

ThreadBlocks* threadBlocks()
{
  thread_local ThreadBlocks blocks;
  return &blocks;
}

bool isCallbackBlock(size_t id)
{
  return t_callback.block && t_callback.id == id;
}

} // namespace

void SbThreadLocalStorage::createStorage(size_t& id, size_t byteSize, SoInitTLSClassCB* initFunc,
                                         SoExitTLSClassCB* exitFunc, const char*)
{
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  Slot slot;
  slot.byteSize = byteSize;
  slot.init = initFunc;
  slot.exit = exitFunc;
  reg.slots.push_back(std::move(slot));
  id = reg.slots.size() - 1;
}

void SbThreadLocalStorage::deleteStorage(size_t& id, const char* name)
{
  std::vector<void*> blocks;
  ExitCB* exit = nullptr;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Slot* slot = reg.liveSlot(id);
    if (!slot)
    {
      SoDebugError::post(name ? name : "SbThreadLocalStorage::deleteStorage", "Invalid thread local storage id");
      return;
    }
    slot->live = false;
    exit = slot->exit;
    for (const auto& entry : slot->blocks)
      blocks.push_back(entry.second);
    slot->blocks.clear();
  }
  for (void* block : blocks)
    release(exit, id, block);
  id = INVALID_ID;
}

bool SbThreadLocalStorage::isInitialized(size_t id)
{
  if (isCallbackBlock(id))
    return true;
  const ThreadBlocks* me = threadBlocks();
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  const Slot* slot = reg.liveSlot(id);
  return slot && slot->blocks.count(me) != 0;
}

void* SbThreadLocalStorage::getStorage(size_t id)
{
  if (isCallbackBlock(id))
    return t_callback.block;
  const ThreadBlocks* me = threadBlocks();
  void* block = nullptr;
  InitCB* init = nullptr;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Slot* slot = reg.liveSlot(id);
    if (!slot)
      return nullptr;
    auto it = slot->blocks.find(me);
    if (it != slot->blocks.end())
      return it->second;
    block = std::calloc(1, std::max<size_t>(slot->byteSize, 1));
    if (!block)
    {
      SoMemoryError::post("thread local storage");
      return nullptr;
    }
    slot->blocks.emplace(me, block);
    init = slot->init;
  }
  if (init)
    runFor(init, id, block);
  return block;
}

#pragma once
// Index allocation with a free list (ResourceTableBase) and the table of a back end's objects
// built on it (ResourceTable). Indices are allocated on the caller's thread and freed on the
// render thread, so allocation and release lock; the object slots are used on the render
// thread only.

#include <DazeriDodeda/Handle.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace dazeridodeda
{

class ResourceTableBase
{
public:
  struct HandleEntry
  {
    Handle_t link = invalidHandle; // next free index while free
    bool live = false;             // handed out and not yet destroyed
  };

  explicit ResourceTableBase(unsigned int reservedSize);
  virtual ~ResourceTableBase() = default;

  Handle_t allocateHandle();
  // Frees a live index; an index that is not live (already destroyed, never allocated) is
  // ignored, so it can never be handed out twice.
  void destroyHandle(unsigned int handle);
  void destroyTable();
  // The index was handed out and has not been released since.
  bool isLive(Handle_t handle);

protected:
  std::mutex m_mutex;
  std::vector<HandleEntry> m_handles;
  Handle_t m_lastFreeHandle = invalidHandle;
};

// Tables over a back end's object class T; T names its handle kind with a member alias
// 'concept_type' or the table is given the kind explicitly.
template <typename T, typename Concept = typename T::concept_type> class ResourceTable : public ResourceTableBase
{
public:
  using handle_type = Handle<Concept>;
  using ptr_type = std::shared_ptr<T>;

  explicit ResourceTable(unsigned int reservedSize) : ResourceTableBase(reservedSize)
  {
    m_resources.reserve(reservedSize);
  }

  handle_type allocateHandle() { return handle_type(ResourceTableBase::allocateHandle()); }

  // The slot of a handle, grown into existence when needed. The invalid handle gets a
  // scratch slot that is always empty: it never grows the table to 2^32 entries.
  ptr_type& operator[](const handle_type& handle)
  {
    if (!handle.isValid())
    {
      m_invalidSlot.reset();
      return m_invalidSlot;
    }
    if (handle.index >= m_resources.size())
      m_resources.resize(static_cast<size_t>(handle.index) + 1);
    return m_resources[handle.index];
  }

  void destroyHandle(const handle_type& handle)
  {
    if (handle.isValid() && handle.index < m_resources.size())
      m_resources[handle.index].reset();
    ResourceTableBase::destroyHandle(handle.index);
  }

  // Calls 'destroyResource' for every object, in index order, then empties the table.
  void destroyTable(std::function<void(T*)> destroyResource = [](T* resource) { resource->destroy(); })
  {
    for (ptr_type& resource : m_resources)
    {
      if (resource)
        destroyResource(resource.get());
    }
    m_resources.clear();
    ResourceTableBase::destroyTable();
  }

  size_t slotCount() const { return m_resources.size(); }

private:
  std::vector<ptr_type> m_resources;
  ptr_type m_invalidSlot;
};

} // namespace dazeridodeda

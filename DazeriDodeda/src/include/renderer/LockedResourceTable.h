#pragma once
// The tables of the OpenGL and Vulkan renderers. Slots are written on the render thread, and a
// few are read on the caller's thread (mapped buffers, texture read-backs): every slot access
// goes through one lock per table so that a reader never meets a slot being replaced or the
// table growing.

#include "renderer/ResourceTable.h"

#include <mutex>

namespace dazeridodeda
{

template <typename T, typename Concept = typename T::concept_type>
class LockedResourceTable : public ResourceTable<T, Concept>
{
public:
  using Base = ResourceTable<T, Concept>;
  using handle_type = typename Base::handle_type;
  using ptr_type = typename Base::ptr_type;

  explicit LockedResourceTable(unsigned int reservedSize) : Base(reservedSize) {}

  // The object under a handle, or null for the invalid handle, an unused index or an empty slot.
  ptr_type get(const handle_type& handle)
  {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    if (!handle.isValid() || handle.index >= Base::slotCount())
      return nullptr;
    return Base::operator[](handle);
  }

  // The object of a handle that was handed out and not yet released (null when its slot is
  // empty); 'live' tells whether the handle is such a handle.
  ptr_type getLive(const handle_type& handle, bool& live)
  {
    live = handle.isValid() && ResourceTableBase::isLive(handle.index);
    return live ? get(handle) : nullptr;
  }

  void set(const handle_type& handle, ptr_type object)
  {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    if (handle.isValid())
      Base::operator[](handle) = std::move(object);
  }

  // Empties the slot and frees the index; the invalid handle is ignored.
  void destroyHandle(const handle_type& handle)
  {
    if (!handle.isValid())
      return;
    ptr_type released;
    {
      std::lock_guard<std::mutex> lock(m_slotMutex);
      if (handle.index < Base::slotCount())
        released = std::move(Base::operator[](handle));
    }
    ResourceTableBase::destroyHandle(handle.index);
  }

  template <typename Destroy> void destroyTable(Destroy destroyResource)
  {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    Base::destroyTable(destroyResource);
  }

private:
  // Hidden: slots are reached through get() and set() only.
  using Base::operator[];

  std::mutex m_slotMutex;
};

} // namespace dazeridodeda

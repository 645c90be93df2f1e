#pragma once
// Growable list of untyped pointers. The list does not own what the pointers designate.

#include <cstddef>
#include <vector>

class SbPList
{
public:
  SbPList() = default;
  explicit SbPList(int initialCapacity) { m_items.reserve(initialCapacity > 0 ? size_t(initialCapacity) : 0); }

  void append(void* ptr) { m_items.push_back(ptr); }
  // Inserts before position 'addBefore' (appends when it is past the end).
  void insert(void* ptr, int addBefore);
  // Removes the entry at 'which'; other entries keep their order.
  void remove(int which);
  // Removes the first entry equal to 'ptr'; false when there is none.
  bool removeItem(void* ptr);
  // Index of the first entry equal to 'ptr', -1 when absent.
  int find(const void* ptr) const;
  int getLength() const { return static_cast<int>(m_items.size()); }
  // Keeps the first 'length' entries.
  void truncate(int length);
  void clear() { m_items.clear(); }
  void copy(const SbPList& other) { m_items = other.m_items; }

  void* get(int i) const { return m_items[size_t(i)]; }
  void set(int i, void* ptr) { m_items[size_t(i)] = ptr; }
  void*& operator[](int i) { return m_items[size_t(i)]; }
  void* operator[](int i) const { return m_items[size_t(i)]; }
  void** getArrayPtr() { return m_items.data(); }
  void* const* getArrayPtr() const { return m_items.data(); }

  friend bool operator==(const SbPList& a, const SbPList& b) { return a.m_items == b.m_items; }
  friend bool operator!=(const SbPList& a, const SbPList& b) { return a.m_items != b.m_items; }

private:
  std::vector<void*> m_items;
};

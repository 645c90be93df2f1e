#pragma once

#include <cstddef>
#include <deque>
#include <vector>

// Hands out objects of one type from blocks that are allocated once and never move, and takes them
// back for reuse. Elements are constructed when their block is created and destroyed when the pool
// drops its blocks; handing out and taking back run no constructor. The free list is a stack: a
// returned element is the next one handed out. Not shared between threads.
template <typename T>
class MxPool
{
public:
  explicit MxPool(double expansionFactor) : m_capacity(0), m_expansionFactor(expansionFactor) {}
  // An empty pool with the other's expansion factor.
  MxPool(const MxPool& other) : m_capacity(0), m_expansionFactor(other.m_expansionFactor) {}
  MxPool& operator=(const MxPool&) = delete;

  // Guarantees at least n free elements, creating one block of exactly the missing ones.
  void increase(unsigned long n)
  {
    const size_t numFree = m_pool.size();
    if (n <= numFree)
      return;
    const size_t added = n - numFree;
    m_pool.reserve(n);
    m_arraysElements.emplace_back(added);
    for (T& element : m_arraysElements.back())
      m_pool.push_back(&element);
    m_capacity += added;
  }

  // The element on top of the free list; the list must not be empty.
  T& get()
  {
    T* element = m_pool.back();
    m_pool.pop_back();
    return *element;
  }

  // get(), first growing by capacity x factor + 1 elements when nothing is free.
  T& checkAndGet()
  {
    if (m_pool.empty())
      increase(static_cast<unsigned long>(double(m_capacity) * m_expansionFactor) + 1);
    return get();
  }

  // e must be an element of this pool that is not free.
  void push(T& e) { m_pool.push_back(&e); }

  // Every element is free again, oldest block first, so the next get returns the newest block's last.
  void reset()
  {
    m_pool.clear();
    for (auto& block : m_arraysElements)
      for (T& element : block)
        m_pool.push_back(&element);
  }

  // Forgets the free elements; blocks and capacity stay.
  void clear() { m_pool.clear(); }

  // Drops every element and block.
  void free()
  {
    m_pool.clear();
    m_pool.shrink_to_fit();
    m_arraysElements.clear();
    m_capacity = 0;
  }

  size_t size() const { return m_pool.size(); }
  size_t capacity() const { return m_capacity; }
  size_t numblocs() const { return m_arraysElements.size(); }

private:
  std::vector<T*> m_pool;
  std::deque<std::vector<T>> m_arraysElements;
  size_t m_capacity;
  double m_expansionFactor;
};

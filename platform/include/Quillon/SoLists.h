#pragma once
#include <Quillon/SoType.h>
#include <vector>

class SoNode;
class SoPath;
class SoField;

// Lists of the scene kernel. Node and path lists hold references on their items.
class SoTypeList
{
public:
  void append(SoType type) { m_items.push_back(type); }
  int getLength() const { return static_cast<int>(m_items.size()); }
  int find(SoType type) const;
  void truncate(int length) { m_items.resize(static_cast<size_t>(length)); }
  SoType operator[](int i) const { return m_items[static_cast<size_t>(i)]; }

private:
  std::vector<SoType> m_items;
};

template <class T>
class SoBaseListT
{
public:
  SoBaseListT() = default;
  SoBaseListT(const SoBaseListT& other) { copy(other); }
  SoBaseListT& operator=(const SoBaseListT& other)
  {
    if (this != &other)
      copy(other);
    return *this;
  }
  ~SoBaseListT() { truncate(0); }

  void append(T* item)
  {
    if (item)
      item->ref();
    m_items.push_back(item);
  }
  void insert(T* item, int addBefore)
  {
    if (item)
      item->ref();
    m_items.insert(m_items.begin() + addBefore, item);
  }
  void remove(int which)
  {
    T* item = m_items[static_cast<size_t>(which)];
    m_items.erase(m_items.begin() + which);
    if (item)
      item->unref();
  }
  void set(int i, T* item)
  {
    if (item)
      item->ref();
    T* old = m_items[static_cast<size_t>(i)];
    m_items[static_cast<size_t>(i)] = item;
    if (old)
      old->unref();
  }
  void truncate(int length)
  {
    while (getLength() > length)
      remove(getLength() - 1);
  }
  int find(const T* item) const
  {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i] == item)
        return static_cast<int>(i);
    return -1;
  }
  int getLength() const { return static_cast<int>(m_items.size()); }
  T* operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
  T* get(int i) const { return m_items[static_cast<size_t>(i)]; }

private:
  void copy(const SoBaseListT& other)
  {
    truncate(0);
    for (T* item : other.m_items)
      append(item);
  }
  std::vector<T*> m_items;
};

class SoNodeList : public SoBaseListT<SoNode>
{
};

class SoPathList : public SoBaseListT<SoPath>
{
};

// Fields are owned by their containers: a plain list.
class SoFieldList
{
public:
  void append(SoField* field) { m_items.push_back(field); }
  int getLength() const { return static_cast<int>(m_items.size()); }
  void truncate(int length) { m_items.resize(static_cast<size_t>(length)); }
  int find(const SoField* field) const;
  SoField* operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
  SoField* get(int i) const { return m_items[static_cast<size_t>(i)]; }

private:
  std::vector<SoField*> m_items;
};

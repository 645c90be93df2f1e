#pragma once
// List of string pointers. Like SbPList it does not own its entries: whoever appends a
// string allocated with new frees it (deleteAll() does it for the whole list).

#include <Quillon/SbString.h>

#include <cstddef>
#include <vector>

class SbStringList
{
public:
  SbStringList() = default;
  explicit SbStringList(int initialCapacity) { m_items.reserve(initialCapacity > 0 ? size_t(initialCapacity) : 0); }

  void append(SbString* str) { m_items.push_back(str); }
  // Inserts before position 'addBefore' (appends when it is past the end).
  void insert(SbString* str, int addBefore);
  void remove(int which);
  // Index of the first entry equal to the pointer 'str', -1 when absent.
  int find(const SbString* str) const;
  // Index of the first entry whose text equals 'str', -1 when absent.
  int findText(const SbString& str) const;
  int getLength() const { return static_cast<int>(m_items.size()); }
  void truncate(int length);
  void clear() { m_items.clear(); }
  // Deletes every entry and empties the list.
  void deleteAll();

  SbString*& operator[](int i) { return m_items[size_t(i)]; }
  SbString* operator[](int i) const { return m_items[size_t(i)]; }

  // The pieces of 'text' between occurrences of 'separator', in order. Empty pieces are
  // kept, so "a  b" split at " " gives "a", "", "b"; an empty text gives no piece.
  static std::vector<SbString> split(const SbString& text, const SbString& separator);

private:
  std::vector<SbString*> m_items;
};

#include <Quillon/SbPList.h>

#include <algorithm>

void SbPList::insert(void* ptr, int addBefore)
{
  const size_t pos = addBefore < 0 ? 0 : std::min(size_t(addBefore), m_items.size());
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos), ptr);
}

void SbPList::remove(int which)
{
  if (which >= 0 && size_t(which) < m_items.size())
    m_items.erase(m_items.begin() + which);
}

bool SbPList::removeItem(void* ptr)
{
  const int i = find(ptr);
  if (i < 0)
    return false;
  remove(i);
  return true;
}

int SbPList::find(const void* ptr) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), ptr);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void SbPList::truncate(int length)
{
  if (length >= 0 && size_t(length) < m_items.size())
    m_items.resize(size_t(length));
}

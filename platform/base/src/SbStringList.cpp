#include <Quillon/SbStringList.h>

#include <algorithm>

void SbStringList::insert(SbString* str, int addBefore)
{
  const size_t pos = addBefore < 0 ? 0 : std::min(size_t(addBefore), m_items.size());
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos), str);
}

void SbStringList::remove(int which)
{
  if (which >= 0 && size_t(which) < m_items.size())
    m_items.erase(m_items.begin() + which);
}

int SbStringList::find(const SbString* str) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), str);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void SbStringList::truncate(int length)
{
  if (length >= 0 && size_t(length) < m_items.size())
    m_items.resize(size_t(length));
}

int SbStringList::findText(const SbString& str) const
{
  for (int i = 0; i < getLength(); ++i)
    if ((*this)[i] && *(*this)[i] == str)
      return i;
  return -1;
}

void SbStringList::deleteAll()
{
  for (int i = 0; i < getLength(); ++i)
    delete (*this)[i];
  clear();
}

std::vector<SbString> SbStringList::split(const SbString& text, const SbString& separator)
{
  std::vector<SbString> pieces;
  const std::string& s = text.toStdString();
  const std::string& sep = separator.toStdString();
  if (s.empty())
    return pieces;
  if (sep.empty())
  {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  for (size_t pos = s.find(sep); pos != std::string::npos; pos = s.find(sep, start))
  {
    pieces.emplace_back(s.substr(start, pos - start));
    start = pos + sep.size();
  }
  pieces.emplace_back(s.substr(start));
  return pieces;
}

#pragma once

#include <cstddef>
#include <cstdint>

// A view of a cell's node ids in a buffer the cell set owns: a pointer to the cell's first id.
template <typename _T>
class MeCellBase
{
public:
  MeCellBase() = default;
  explicit MeCellBase(_T* firstNode) : m_nodeIds(firstNode) {}
  _T* getNodeIndex() const { return m_nodeIds; }

protected:
  _T* m_nodeIds = nullptr;
};

// A view of 32-bit signed node ids, read back as size_t with sign extension (-1 reads as all bits).
// Copies copy the pointer, not the ids.
class MeCell : public MeCellBase<int>
{
public:
  MeCell() = default;
  explicit MeCell(int* firstNode) : MeCellBase<int>(firstNode) {}
  MeCell(const MeCell&) = default;
  MeCell& operator=(const MeCell&) = default;

  virtual size_t getNodeIndex(size_t n) const { return static_cast<size_t>(static_cast<int64_t>(m_nodeIds[n])); }

protected:
  ~MeCell() = default;
};

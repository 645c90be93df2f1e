#pragma once

#include <cstddef>

// Flat index to position (i, j), I varying fastest.
class MxIToIj
{
public:
  MxIToIj(size_t numCellI, bool perCell) { update(numCellI, perCell); }

  void update(size_t numCellI, bool perCell)
  {
    m_perCell = perCell;
    update(numCellI);
  }

  // Keeps the cell/node choice.
  void update(size_t numCellI) { m_numI = m_perCell ? numCellI : numCellI + 1; }

  void getIj(size_t id, size_t& i, size_t& j) const
  {
    j = id / m_numI;
    i = id % m_numI;
  }

private:
  bool m_perCell;
  size_t m_numI;
};

#pragma once

#include <cstddef>

// Position (i, j) to flat index, I varying fastest.
class MxIjToI
{
public:
  MxIjToI(size_t numCellI, bool perCell) : m_numI(perCell ? numCellI : numCellI + 1) {}

  size_t getI(size_t i, size_t j) const { return i + j * m_numI; }

  // Row length; the extracted IJ objects assign it directly when they resize.
  size_t m_numI;
};

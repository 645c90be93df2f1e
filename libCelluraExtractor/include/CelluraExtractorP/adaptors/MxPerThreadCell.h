#pragma once

#include <oneapi/tbb/enumerable_thread_specific.h>

// The cell an adaptor hands out from getCell, one per calling thread: parallel loops that ask one
// adaptor for cells never share a mutable cell. A returned cell is refilled by the next getCell of the
// same thread on the same adaptor.
template <typename _CellT>
class MxPerThreadCell
{
public:
  MxPerThreadCell() = default;
  // Copies start with cells of their own.
  MxPerThreadCell(const MxPerThreadCell&) {}
  MxPerThreadCell& operator=(const MxPerThreadCell&) { return *this; }

  _CellT& local() const { return m_cells.local(); }

private:
  mutable tbb::enumerable_thread_specific<_CellT> m_cells;
};

#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/topology/MeBufferSurfaceCellSet.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Quadrangles only, five buffer entries each; also filled in parallel: resize once, then copy partial
// sets into disjoint positions.
template <typename T>
class MeQuadrangleSet : public MeBufferSurfaceCellSet<T>
{
public:
  MeQuadrangleSet() = default;
  MeQuadrangleSet(const MeQuadrangleSet& other)
    : MeTopologyI<T>(other), MeCellSet<T>(other), MeBufferSurfaceCellSet<T>(other)
  {
    finishEditing();
  }

  MeQuadrangleSet* clone() const override { return new MeQuadrangleSet(*this); }

  void addQuadrangle(const size_t* nodeIds, const T& inputCellId)
  {
    std::vector<int>& ids = this->nodeIdsToGrow();
    for (size_t n = 0; n < 4; ++n)
      ids.push_back(static_cast<nodeid_t>(nodeIds[n]));
    ids.push_back(this->s_cellDelimiter);
    this->m_inputCellIndexArray.push_back(inputCellId);
  }

  size_t getNumQuadranglesAdded() const { return this->m_inputCellIndexArray.size(); }
  size_t getNumCells() const override { return m_cells.size(); }
  const MeQuadrangleCell* getCell(size_t id) const override { return &m_cells[id]; }
  MeQuadrangleCell* getCell(size_t id) { return &m_cells[id]; }

  void reserveCells(size_t n) override
  {
    MeTopologyI<T>::reserveCells(n);
    this->nodeIdsToGrow().reserve(5 * n);
  }

  void clear() override
  {
    MeBufferCellSet<T>::clear();
    m_cells.clear();
  }

  void finishEditing() override
  {
    const size_t n = this->nodeIds().size() / 5;
    if (n == 0 || n == m_cells.size())
      return;
    m_cells.resize(n);
    int* first = this->nodeIdsInPlace().data();
    for (size_t c = 0; c < n; ++c)
      m_cells[c].set(first + 5 * c);
    this->touch();
  }

  // numCells quadrangles of -1 with their cells, for copy to fill.
  void resize(size_t numCells)
  {
    this->m_inputCellIndexArray.resize(numCells);
    this->nodeIdsToGrow().resize(5 * numCells, this->s_cellDelimiter);
    finishEditing();
    this->touch();
  }

  // Writes other's quadrangles at positions from position on, node ids plus offset. Concurrent calls
  // for disjoint positions are allowed after resize.
  void copy(const MeQuadrangleSet& other, size_t position, size_t offset)
  {
    const size_t count = other.m_inputCellIndexArray.size();
    std::copy(other.m_inputCellIndexArray.begin(), other.m_inputCellIndexArray.end(),
              this->m_inputCellIndexArray.begin() + std::ptrdiff_t(position));
    int* target = this->nodeIdsInPlace().data();
    const int* source = other.nodeIds().data();
    for (size_t k = 0; k < count; ++k)
      for (size_t n = 0; n < 4; ++n)
        target[5 * (position + k) + n] = static_cast<nodeid_t>(source[5 * k + n] + static_cast<nodeid_t>(offset));
    raiseEndNodeId(other.m_endNodeId + offset);
    this->touchAtomically();
  }

private:
  // An atomic maximum: merging tasks raise it at the same time.
  void raiseEndNodeId(size_t candidate)
  {
    size_t current = __atomic_load_n(&this->m_endNodeId, __ATOMIC_RELAXED);
    while (candidate > current &&
           !__atomic_compare_exchange_n(&this->m_endNodeId, &current, candidate, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
    {
    }
  }

  std::vector<MeQuadrangleCell> m_cells;
};

// A quadrangle set over the cells of an extracted I x J surface.
template <typename _XTopologyT>
class MeQuadrangleSetFromXTopology : public MeQuadrangleSet<MxDoublet>, public MeTopologyIFromXTopology<_XTopologyT>
{
public:
  explicit MeQuadrangleSetFromXTopology(const _XTopologyT& source) : MeTopologyIFromXTopology<_XTopologyT>(source) {}
};

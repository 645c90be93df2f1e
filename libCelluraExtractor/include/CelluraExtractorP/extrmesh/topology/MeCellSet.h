#pragma once

#include <CelluraExtractorP/containers/MxSharedVector.h>
#include <CelluraExtractorP/extrmesh/topology/MeTopologyI.h>

#include <cstddef>
#include <cstdint>

using nodeid_t = int32_t;

// The editing protocol of extracted explicit topologies: startEditing (or clear), add cells, set the
// end node id where the set does not derive it, finishEditing (which builds the cell objects), read.
template <typename T>
class MeCellSet : virtual public MeTopologyI<T>, virtual public MeXTopologyExplicitI
{
public:
  MeCellSet() = default;
  MeCellSet(const MeCellSet& other) = default;

  // One more than the highest node id the cells use; node ids start at 0.
  size_t getEndNodeId() const { return m_endNodeId; }

  void clear() override
  {
    MeTopologyI<T>::clear();
    m_endNodeId = 0;
  }
  // The most derived clear.
  virtual void startEditing() { this->clear(); }
  virtual void finishEditing() = 0;

  const SoBufferObject* getBuffer() const override { return nullptr; }

protected:
  size_t m_endNodeId = 0;
};

// A cell set keeping its cells in one array of 32-bit node ids, each cell followed by the delimiter
// -1, handed out without a copy. A buffer handed out keeps the array it shows alive: sets are
// refilled in place at every extraction, and the renderer may still hold the previous buffer.
template <typename T>
class MeBufferCellSet : virtual public MeCellSet<T>
{
public:
  static constexpr nodeid_t s_cellDelimiter = -1;
  static constexpr nodeid_t s_cellDelimiterSize = 1;

  MeBufferCellSet() = default;
  // The ids are copied; the buffer object is the copy's own.
  MeBufferCellSet(const MeBufferCellSet& other) = default;

  const MxCpuBuffer<int>* getBuffer() const override { return m_nodeIds.getBuffer(); }

  void clear() override
  {
    MeCellSet<T>::clear();
    m_nodeIds.clear();
  }

  void setEndNodeId(size_t endNodeId)
  {
    this->m_endNodeId = endNodeId;
    this->touch();
  }

protected:
  const std::vector<int>& nodeIds() const { return m_nodeIds.get(); }
  std::vector<int>& nodeIdsInPlace() { return m_nodeIds.inPlace(); }
  std::vector<int>& nodeIdsToGrow() { return m_nodeIds.reshapable(); }

private:
  MxSharedVector<int> m_nodeIds;
};

// Gives the sub-cells a tessellator added since the last call the input cell they come from.
class MeTessellatedCellSet : virtual public MeCellSet<size_t>
{
public:
  // The nodes of cell id become consecutive node ids from firstCoordId on.
  virtual void setCell(size_t id, size_t firstCoordId) = 0;

  void assignNonTessellatedCellIndex(size_t inputCellId)
  {
    m_inputCellIndexArray.resize(getNumAddedCells(), inputCellId);
  }

private:
  virtual size_t getNumAddedCells() const { return getNumCells(); }
};

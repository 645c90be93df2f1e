#pragma once

#include <CelluraExtractorP/extrmesh/MeXTopology.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

#include <cstddef>
#include <vector>

// The base of extracted topologies addressed by one cell index: the input cell of each output cell
// (a flat id, an (i, j) or an (i, j, k), as the input mesh is addressed) and the time stamp.
template <typename _InputTopologyTuple>
class MeTopologyI : virtual public MeXTopologyI
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  MeTopologyI() : m_timeStamp(MxTimeStamp::getTimeStamp()) {}
  // The mapping is copied; the copy has a stamp of its own.
  MeTopologyI(const MeTopologyI& topology)
    : MiTopology(), MiTopologyI(), MeXTopologyI(), m_inputCellIndexArray(topology.m_inputCellIndexArray),
      m_timeStamp(MxTimeStamp::getTimeStamp())
  {
  }

  size_t getTimeStamp() const override { return m_timeStamp; }
  void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }
  // touch() for writers running at the same time.
  void touchAtomically() { __atomic_store_n(&m_timeStamp, MxTimeStamp::getTimeStamp(), __ATOMIC_RELAXED); }

  // Empties the mapping (its capacity kept).
  virtual void clear()
  {
    m_inputCellIndexArray.clear();
    touch();
  }
  virtual void reserveCells(size_t numCells) { m_inputCellIndexArray.reserve(numCells); }
  size_t capacity() const { return m_inputCellIndexArray.capacity(); }
  const _InputTopologyTuple& getInputCellIndex(size_t id) const { return m_inputCellIndexArray[id]; }

  // One input cell for every cell.
  bool hasInputCellMapping() const override
  {
    return !m_inputCellIndexArray.empty() && m_inputCellIndexArray.size() == this->getNumCells();
  }
  size_t getInputCellIdI(size_t id) const override { return component(m_inputCellIndexArray[id], 0); }
  size_t getInputCellIdJ(size_t id) const override { return component(m_inputCellIndexArray[id], 1); }
  size_t getInputCellIdK(size_t id) const override { return component(m_inputCellIndexArray[id], 2); }

protected:
  static size_t component(size_t id, int axis) { return axis == 0 ? id : UNDEFINED_ID; }
  static size_t component(const MxDoublet& id, int axis) { return axis == 0 ? id.i() : axis == 1 ? id.j() : UNDEFINED_ID; }
  static size_t component(const MxTriplet& id, int axis) { return id[static_cast<MiMesh::Dimension>(axis)]; }

  std::vector<_InputTopologyTuple> m_inputCellIndexArray;

private:
  size_t m_timeStamp;
};

// Cells known only by their number (points of point meshes, segments of polylines).
class MeImplicitTopologyI : virtual public MeTopologyI<size_t>
{
public:
  MeImplicitTopologyI() = default;
  MeImplicitTopologyI(const MeImplicitTopologyI& topology)
    : MiTopology(), MiTopologyI(), MeXTopologyI(), MeTopologyI<size_t>(topology), m_numCells(topology.m_numCells)
  {
  }

  size_t getNumCells() const override { return m_numCells; }
  void addCell() { ++m_numCells; }
  void addCell(size_t inputCellId)
  {
    ++m_numCells;
    m_inputCellIndexArray.push_back(inputCellId);
  }
  void clear() override
  {
    MeTopologyI<size_t>::clear();
    m_numCells = 0;
  }

private:
  size_t m_numCells = 0;
};

// A topology whose cells are cells of another extracted topology (the source): its mapping holds
// source cells, and the input cells are asked of the source.
template <typename _XTopologyT>
class MeTopologyIFromXTopology;

template <>
class MeTopologyIFromXTopology<MeXTopologyI> : virtual public MeTopologyI<size_t>
{
public:
  explicit MeTopologyIFromXTopology(const MeXTopologyI& extractedTopology) : m_extractedTopology(extractedTopology) {}

  bool hasInputCellMapping() const override
  {
    return m_extractedTopology.hasInputCellMapping() && !m_inputCellIndexArray.empty();
  }
  size_t getInputCellIdI(size_t id) const override { return m_extractedTopology.getInputCellIdI(m_inputCellIndexArray[id]); }
  size_t getInputCellIdJ(size_t id) const override { return m_extractedTopology.getInputCellIdJ(m_inputCellIndexArray[id]); }
  size_t getInputCellIdK(size_t id) const override { return m_extractedTopology.getInputCellIdK(m_inputCellIndexArray[id]); }

protected:
  const MeXTopologyI& m_extractedTopology;
};

template <>
class MeTopologyIFromXTopology<MeXTopologyIj> : virtual public MeTopologyI<MxDoublet>
{
public:
  explicit MeTopologyIFromXTopology(const MeXTopologyIj& extractedTopology) : m_extractedTopology(extractedTopology) {}

  bool hasInputCellMapping() const override
  {
    return m_extractedTopology.hasInputCellMapping() && !m_inputCellIndexArray.empty();
  }
  size_t getInputCellIdI(size_t id) const override
  {
    const MxDoublet& c = m_inputCellIndexArray[id];
    return m_extractedTopology.getInputCellIdI(c.i(), c.j());
  }
  size_t getInputCellIdJ(size_t id) const override
  {
    const MxDoublet& c = m_inputCellIndexArray[id];
    return m_extractedTopology.getInputCellIdJ(c.i(), c.j());
  }
  size_t getInputCellIdK(size_t id) const override
  {
    const MxDoublet& c = m_inputCellIndexArray[id];
    return m_extractedTopology.getInputCellIdK(c.i(), c.j());
  }

protected:
  const MeXTopologyIj& m_extractedTopology;
};

// An implicit topology whose cells are cells of another extracted topology.
class MeImplicitTopologyIFromXTopologyI : public MeImplicitTopologyI, public MeTopologyIFromXTopology<MeXTopologyI>
{
public:
  explicit MeImplicitTopologyIFromXTopologyI(const MeXTopologyI& extrTopology)
    : MeTopologyIFromXTopology<MeXTopologyI>(extrTopology)
  {
  }
};

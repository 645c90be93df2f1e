#pragma once

#include <CelluraExtractorP/adaptors/MxIjToI.h>
#include <CelluraExtractorP/containers/MxStructuredCells.h>
#include <CelluraExtractorP/traits/MxTupleTraits.h>
#include <CelluraExtractorP/utils/MxTripletIterator.h>
#include <CelluraNexo/mesh/MiVolumeMeshCurvilinear.h>
#include <CelluraNexo/mesh/MiVolumeMeshHexahedronIjk.h>
#include <CelluraNexo/mesh/cell/MiCellFilterI.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIj.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIjk.h>
#include <CelluraNexo/mesh/topology/MiLineTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiSurfaceTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiTopologyIj.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

#include <type_traits>

// One form for the topologies of every mesh kind, fixed at compile time: counts, dead cells and time
// stamp in the kind's own index type, and a subscript from a cell index to the cell. The accessors are
// copyable values over a reference to the application's topology; those that hold a cell refill it on
// every subscript, so each thread works on its own copy.

// Index and layout types of each topology kind.
template <typename _TopologyT, typename = void>
struct MxTopologyTraits
{
  using Tuple = size_t;
  using StorageLayout = MxTupleTraits<size_t>::StorageLayout;
  using FilterType = MiCellFilterI;
};

template <typename _TopologyT>
struct MxTopologyTraits<_TopologyT, std::enable_if_t<std::is_base_of<MiTopologyIjk, _TopologyT>::value>>
{
  using Tuple = MxTriplet;
  using StorageLayout = MiMeshIjk::StorageLayout;
  using FilterType = MiCellFilterIjk;
};

template <>
struct MxTopologyTraits<MiTopologyIj>
{
  using Tuple = MxDoublet;
  using StorageLayout = MxTupleTraits<MxDoublet>::StorageLayout;
  using FilterType = MiCellFilterIj;
};

// The interface calls, one overload per index kind.
struct MxTopologyAccess
{
  static size_t size(const MiTopologyIjk& t) { return t.getNumCellsI() * t.getNumCellsJ() * t.getNumCellsK(); }
  static size_t size(const MiTopologyI& t) { return t.getNumCells(); }
  static MxTriplet getNumCells(const MiTopologyIjk& t)
  {
    // Cut to the 16 bits of a triplet component, as the accessors' contract says.
    return MxTriplet(t.getNumCellsI() & 0xffff, t.getNumCellsJ() & 0xffff, t.getNumCellsK() & 0xffff);
  }
  static MxDoublet getNumCells(const MiTopologyIj& t) { return MxDoublet(t.getNumCellsI(), t.getNumCellsJ()); }
  static size_t getNumCells(const MiTopologyI& t) { return t.getNumCells(); }
  static bool isDead(const MiTopologyIjk& t, const MxTriplet& id)
  {
    return t.isDead(size_t(id.i()), size_t(id.j()), size_t(id.k()));
  }
  static bool isDead(const MiTopologyIj& t, const MxDoublet& id) { return t.isDead(id.i(), id.j()); }
  static bool isDead(const MiTopologyI& t, size_t id) { return t.isDead(id); }
  static MxTriplet inputCellIndex(const MiTopologyIjk&, const MxTriplet& id) { return id; }
};

template <typename _TopologyT>
class MxTopologyBase
{
public:
  using Tuple = typename MxTopologyTraits<_TopologyT>::Tuple;
  using StorageLayout = typename MxTopologyTraits<_TopologyT>::StorageLayout;
  using FilterType = typename MxTopologyTraits<_TopologyT>::FilterType;

  explicit MxTopologyBase(const _TopologyT& topology) : m_topology(topology) {}
  operator const _TopologyT&() const { return m_topology; }

  Tuple getNumCells() const { return MxTopologyAccess::getNumCells(m_topology); }
  size_t size() const { return MxTopologyAccess::size(m_topology); }
  bool hasDeadCells() const { return m_topology.hasDeadCells(); }
  bool isDead(const Tuple& id) const { return MxTopologyAccess::isDead(m_topology, id); }
  Tuple getInputCellIndex(const Tuple& id) const { return id; }
  size_t getTimeStamp() const { return m_topology.getTimeStamp(); }
  StorageLayout getStorageLayout() const { return StorageLayout(0); }

  // The condition that accepts every cell the topology does not report dead.
  class ValidCells
  {
  public:
    using Tuple = typename MxTopologyTraits<_TopologyT>::Tuple;

    explicit ValidCells(const _TopologyT& topology) : m_topology(topology) {}
    bool acceptCell(const Tuple& id) const { return !MxTopologyAccess::isDead(m_topology, id); }
    bool isValid(const Tuple& id) const { return acceptCell(id); }
    bool operator()(const Tuple& id) const { return acceptCell(id); }
    bool hasDeadCells() const { return m_topology.hasDeadCells(); }

  private:
    const _TopologyT& m_topology;
  };

protected:
  const _TopologyT& m_topology;
};

// The explicit flat kinds: the topology's own cells.
template <typename _TopologyT>
class MxTopology : public MxTopologyBase<_TopologyT>
{
public:
  using CellType = std::remove_pointer_t<decltype(std::declval<const _TopologyT&>().getCell(0))>;

  explicit MxTopology(const _TopologyT& topology) : MxTopologyBase<_TopologyT>(topology) {}
  MxTopology(const _TopologyT& topology, MxTupleTraits<size_t>::StorageLayout) : MxTopologyBase<_TopologyT>(topology)
  {
  }
  CellType& operator[](size_t id) const { return *this->m_topology.getCell(id); }
  size_t getBeginNodeId() const { return this->m_topology.getBeginNodeId(); }
  size_t getEndNodeId() const { return this->m_topology.getEndNodeId(); }
};

template <>
class MxTopology<MiTopologyIjk> : public MxTopologyBase<MiTopologyIjk>
{
public:
  using CellType = MxHexahedronCellImplicitIjk;

  MxTopology(const MiTopologyIjk& topology, MiMeshIjk::StorageLayout layout)
    : MxTopologyBase(topology), m_dataStorageLayout(layout == MiMeshIjk::LAYOUT_UNKNOWN ? MiMeshIjk::LAYOUT_KJI : layout),
      m_cell(topology, m_dataStorageLayout)
  {
  }
  explicit MxTopology(const MiVolumeMeshCurvilinear& mesh)
    : MxTopology(mesh.getTopology(), mesh.getGeometry().getStorageLayout())
  {
  }

  // The cell at the index, its node ids in the node data's layout; refilled by the next subscript.
  const CellType& operator[](const MxTriplet& id) const
  {
    m_cell.set(id);
    return m_cell;
  }
  MiMeshIjk::StorageLayout getStorageLayout() const { return m_dataStorageLayout; }
  // KJI iterators over the node box, at its origin and past its end.
  MxTripletKji getBeginNodeId() const { return MxTripletKji(MxTriplet(), MxTriplet(), nodeBox()); }
  MxTripletKji getEndNodeId() const { return MxTripletKji(nodeBox(), MxTriplet(), nodeBox()); }

private:
  MxTriplet nodeBox() const
  {
    const MxTriplet n = getNumCells();
    return MxTriplet(size_t(n.i()) + 1, size_t(n.j()) + 1, size_t(n.k()) + 1);
  }

  MiMeshIjk::StorageLayout m_dataStorageLayout;
  mutable CellType m_cell;
};

template <>
class MxTopology<MiHexahedronTopologyExplicitIjk> : public MxTopologyBase<MiHexahedronTopologyExplicitIjk>
{
public:
  class CellType : public MxHexahedronCellIjk<unsigned long>
  {
  public:
    void set(const MxTriplet& id, const MiHexahedronTopologyExplicitIjk& topology)
    {
      topology.getCellNodeIndices(id.i(), id.j(), id.k(), m_nodes[0], m_nodes[1], m_nodes[2], m_nodes[3], m_nodes[4],
                                  m_nodes[5], m_nodes[6], m_nodes[7]);
    }
  };

  explicit MxTopology(const MiVolumeMeshHexahedronIjk& mesh) : MxTopologyBase(mesh.getTopology()) {}
  MxTopology(const MiHexahedronTopologyExplicitIjk& topology, size_t) : MxTopologyBase(topology) {}

  const CellType& operator[](const MxTriplet& id) const
  {
    m_cell.set(id, m_topology);
    return m_cell;
  }
  MiMeshIjk::StorageLayout getStorageLayout() const { return m_topology.getStorageLayout(); }
  size_t getBeginNodeId() const { return m_topology.getBeginNodeId(); }
  size_t getEndNodeId() const { return m_topology.getEndNodeId(); }

private:
  mutable CellType m_cell;
};

template <>
class MxTopology<MiTopologyIj> : public MxTopologyBase<MiTopologyIj>
{
public:
  using CellType = MxQuadrangleCellImplicitIj;

  explicit MxTopology(const MiTopologyIj& topology)
    : MxTopologyBase(topology), m_nodeAdaptor(topology.getNumCellsI(), false)
  {
  }
  const CellType& operator[](const MxDoublet& id) const
  {
    m_cell.set(id);
    return m_cell;
  }
  // Flat node id of a corner of the last cell.
  size_t getNodeId(const MxDoublet& node) const { return m_nodeAdaptor.getI(node.i(), node.j()); }

private:
  MxIjToI m_nodeAdaptor;
  mutable CellType m_cell;
};

template <>
class MxTopology<MiTopologyI> : public MxTopologyBase<MiTopologyI>
{
public:
  using CellType = MxEdgeCell;

  explicit MxTopology(const MiTopologyI& topology) : MxTopologyBase(topology) {}
  // The edge from node id to the next node.
  const CellType& operator[](size_t id) const
  {
    m_cell.set(id, id + 1);
    return m_cell;
  }

private:
  mutable CellType m_cell;
};

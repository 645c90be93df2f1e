#pragma once

#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/mesh/topology/MiHexahedronTopologyExplicitIjk.h>

#include <cstddef>

// The light cells that the topology accessors refill on every subscript.

// An edge of an implicit chain: two node ids.
class MxEdgeCell
{
public:
  virtual ~MxEdgeCell() = default;
  void set(size_t n0, size_t n1)
  {
    m_nodeIds[0] = n0;
    m_nodeIds[1] = n1;
  }
  virtual size_t getNumNodes() const { return 2; }
  virtual size_t getNodeIndex(size_t position) const { return m_nodeIds[position]; }

private:
  size_t m_nodeIds[2] = {0, 0};
};

// A hexahedron of an explicit IJK topology: the eight node ids that the topology gives.
template <typename _NodeIdT>
class MxHexahedronCellIjk
{
public:
  _NodeIdT getNodeIndex(size_t node) const { return m_nodes[node]; }
  size_t getNumNodes() const { return 8; }

  static const size_t s_facetNode[6][4];
  // The facet that faces each neighbour direction (PREV_I, PREV_J, PREV_K, NEXT_I, NEXT_J, NEXT_K).
  static const size_t s_directionFacet[6];

protected:
  _NodeIdT m_nodes[8] = {};
};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_directionFacet[6] = {2, 4, 0, 3, 5, 1};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_facetNode[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4},
                                                                  {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};

// A hexahedron of an implicit IJK topology: corner n at the cell index plus s_nodeIds[n]. Its node ids
// are flat positions in the node box (one more node than cells along each axis): getDataNodeIndex in
// the layout of the node data, getNodeIndex in the KJI numbering (I fastest) of the node box.
class MxHexahedronCellImplicitIjk
{
public:
  MxHexahedronCellImplicitIjk(const MiTopologyIjk& topology, MiMeshIjk::StorageLayout layout)
    : m_nodeAdaptor(nodeBox(topology), layout == MiMeshIjk::LAYOUT_UNKNOWN ? MiMeshIjk::LAYOUT_KJI : layout),
      m_kjiAdaptor(nodeBox(topology), MiMeshIjk::LAYOUT_KJI)
  {
  }

  void set(const MxTriplet& cell)
  {
    m_cell = cell;
    for (size_t n = 0; n < 8; ++n)
      m_nodeIds[n] = m_nodeAdaptor.getI(size_t(cell.i()) + s_nodeIds[n][0], size_t(cell.j()) + s_nodeIds[n][1],
                                        size_t(cell.k()) + s_nodeIds[n][2]);
  }
  const MxTriplet& getIndex() const { return m_cell; }
  size_t getNumNodes() const { return 8; }
  size_t getDataNodeIndex(size_t corner) const { return m_nodeIds[corner]; }
  size_t getNodeIndex(size_t corner) const
  {
    return m_kjiAdaptor.getI(size_t(m_cell.i()) + s_nodeIds[corner][0], size_t(m_cell.j()) + s_nodeIds[corner][1],
                             size_t(m_cell.k()) + s_nodeIds[corner][2]);
  }
  // The four node triplets of the facet that faces the direction; returns 4.
  size_t getNodesIndexOfFacet(MxTriplet::Direction direction, MxTriplet* nodes) const
  {
    const size_t facet = MxHexahedronCellIjk<unsigned long>::s_directionFacet[direction];
    for (size_t c = 0; c < 4; ++c)
    {
      const size_t* offset = s_nodeIds[MxHexahedronCellIjk<unsigned long>::s_facetNode[facet][c]];
      nodes[c] = MxTriplet(size_t(m_cell.i()) + offset[0], size_t(m_cell.j()) + offset[1], size_t(m_cell.k()) + offset[2]);
    }
    return 4;
  }

  // Offsets of the corners from the cell index: the k = 0 face from the origin through +i, +i+j, +j,
  // then the k = 1 face in the same order.
  static const size_t s_nodeIds[8][3];

private:
  static MxTriplet nodeBox(const MiTopologyIjk& topology)
  {
    return MxTriplet(topology.getNumCellsI() + 1, topology.getNumCellsJ() + 1, topology.getNumCellsK() + 1);
  }

  MxIjkToI m_nodeAdaptor;
  MxIjkToI m_kjiAdaptor;
  MxTriplet m_cell;
  size_t m_nodeIds[8] = {};
};

// A quadrangle of an implicit IJ topology: corner n at the cell index plus s_nodeDirections[n].
class MxQuadrangleCellImplicitIj
{
public:
  void set(const MxDoublet& cell) { m_cell = cell; }
  size_t getNumNodes() const { return 4; }
  MxDoublet getNodeIndex(size_t corner) const
  {
    return MxDoublet(m_cell.i() + s_nodeDirections[corner][0], m_cell.j() + s_nodeDirections[corner][1]);
  }

  static const size_t s_nodeDirections[4][2];

private:
  MxDoublet m_cell;
};

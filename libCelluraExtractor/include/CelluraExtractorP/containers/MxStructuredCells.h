#pragma once

#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/mesh/topology/MiHexahedronTopologyExplicitIjk.h>

#include <cassert>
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

// A hexahedron of a structured mesh: eight node ids (or, for meshes without node numbering, eight node
// coordinates) numbered 0 (i, j, k), 1 (i+1, j, k), 2 (i+1, j+1, k), 3 (i, j+1, k), 4 to 7 the same at
// k+1, with the facet and edge tables every structured algorithm relies on. Facets list their nodes
// clockwise seen from outside: 0 and 1 on the k and k+1 sides, 2 and 3 on i, 4 and 5 on j.
template <typename _NodeIdT>
class MxHexahedronCellIjk
{
public:
  _NodeIdT getNodeIndex(size_t node) const { return m_nodes[node]; }
  size_t getNumNodes() const { return 8; }

  // The four nodes of the facet shared with the neighbour one step along d; returns 4.
  size_t getNodesIndexOfFacet(MxTriplet::Direction d, _NodeIdT* out) const
  {
    const size_t* facet = s_facetNode[s_directionFacet[d]];
    for (size_t c = 0; c < 4; ++c)
      out[c] = m_nodes[facet[c]];
    return 4;
  }

  void getNodesIndexOfEdge(size_t e, _NodeIdT* out) const
  {
    out[0] = m_nodes[s_edgeNode[e][0]];
    out[1] = m_nodes[s_edgeNode[e][1]];
  }

  // The four edges parallel to dimension d, from the lower facet crossed by d to the upper one.
  template <typename _Edge>
  void getNodesIndexOfEdges(MiMesh::Dimension d, _Edge& e0, _Edge& e1, _Edge& e2, _Edge& e3) const
  {
    const size_t* a = s_facetNode[s_sliceToFacetMapping[d][0]];
    const size_t* b = s_facetNode[s_sliceToFacetMapping[d][1]];
    _Edge* edges[4] = {&e0, &e1, &e2, &e3};
    const size_t matching[4] = {0, 3, 2, 1};
    for (size_t c = 0; c < 4; ++c)
    {
      edges[c]->setNode0(m_nodes[a[c]]);
      edges[c]->setNode1(m_nodes[b[matching[c]]]);
    }
  }

  // Facet f of this cell and the opposite facet of other hold the same nodes, in reverse orientation.
  bool isAdjacent(size_t f, const MxHexahedronCellIjk& other) const
  {
    const size_t* a = s_facetNode[f];
    const size_t* b = s_facetNode[s_oppositeFacet[f]];
    return m_nodes[a[0]] == other.m_nodes[b[0]] && m_nodes[a[1]] == other.m_nodes[b[3]] &&
           m_nodes[a[2]] == other.m_nodes[b[2]] && m_nodes[a[3]] == other.m_nodes[b[1]];
  }
  bool isAdjacent(MxTriplet::Direction d, const MxHexahedronCellIjk& other) const
  {
    return isAdjacent(s_directionFacet[d], other);
  }

  // Bit n for a non-zero sign byte of node n, the signs covering the node ids from beginNodeId on;
  // every node set is case 0.
  template <typename _Signs>
  unsigned char getMarchingCaseId(const _Signs& nodesSign, size_t beginNodeId) const
  {
    unsigned int caseId = 0;
    for (size_t n = 0; n < 8; ++n)
      if (nodesSign[size_t(m_nodes[n]) - beginNodeId] != 0)
        caseId |= 1u << n;
    return caseId == 255 ? 0 : static_cast<unsigned char>(caseId);
  }

  static const size_t s_facetNode[6][4];
  static const size_t s_oppositeFacet[6];
  // The facet that faces each neighbour direction (PREV_I, PREV_J, PREV_K, NEXT_I, NEXT_J, NEXT_K).
  static const size_t s_directionFacet[6];
  static const size_t s_edgeNode[12][2];
  // The four edges of the facet in each direction.
  static const size_t s_directionEdgeIds[6][4];
  // The two facets crossed by each dimension, lower side first.
  static const size_t s_sliceToFacetMapping[3][2];

protected:
  _NodeIdT m_nodes[8] = {};
};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_oppositeFacet[6] = {1, 0, 3, 2, 5, 4};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_edgeNode[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_directionEdgeIds[6][4] = {{8, 7, 11, 3}, {0, 9, 4, 8}, {0, 1, 2, 3},
                                                                        {9, 5, 10, 1}, {2, 10, 6, 11}, {4, 5, 6, 7}};

template <typename _NodeIdT>
const size_t MxHexahedronCellIjk<_NodeIdT>::s_sliceToFacetMapping[3][2] = {{2, 3}, {4, 5}, {0, 1}};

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

  // Bit n for a non-zero sign of node n, the signs by flat id in the node data's layout (the sign
  // array must be laid out so); every node set is case 0.
  template <typename _Signs>
  unsigned char getMarchingCaseId(const _Signs& nodesSign) const
  {
    assert(m_nodeAdaptor.getLayout() == nodesSign.getStorageLayout() &&
           "m_nodeAdaptor.getLayout() == nodesSign.getStorageLayout()");
    unsigned int caseId = 0;
    for (size_t n = 0; n < 8; ++n)
      if (nodesSign[m_nodeIds[n]] != 0)
        caseId |= 1u << n;
    return caseId == 255 ? 0 : static_cast<unsigned char>(caseId);
  }
  template <typename _Signs>
  unsigned char getMarchingCaseId(const _Signs& nodesSign, const MxTriplet&) const
  {
    return getMarchingCaseId(nodesSign);
  }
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

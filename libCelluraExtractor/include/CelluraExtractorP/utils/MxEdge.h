#pragma once

#include <CelluraExtractorP/utils/MxCoord3f.h>

#include <Quillon/SbHash.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// An edge given by its two end nodes (node indices or node coordinates), stored smaller end first so
// that both orientations compare and hash alike. `index` is a payload of the edge's user; it takes no
// part in equality or hash.
template <typename _NodeType>
class MxEdge
{
public:
  MxEdge() { set(_NodeType(0), _NodeType(0)); }
  MxEdge(const _NodeType& node0, const _NodeType& node1) { set(node0, node1); }

  void set(const _NodeType& node0, const _NodeType& node1)
  {
    if (node0 < node1)
    {
      m_nodeIds[0] = node0;
      m_nodeIds[1] = node1;
    }
    else
    {
      m_nodeIds[0] = node1;
      m_nodeIds[1] = node0;
    }
  }

  // Write one end without reordering, for edges that are only pairs of ends and are not hashed.
  void setNode0(const _NodeType& node) { m_nodeIds[0] = node; }
  void setNode1(const _NodeType& node) { m_nodeIds[1] = node; }

  const _NodeType& getNodeId(size_t end) const { return m_nodeIds[end]; }

  bool operator==(const MxEdge& e) const { return m_nodeIds[0] == e.m_nodeIds[0] && m_nodeIds[1] == e.m_nodeIds[1]; }
  bool operator!=(const MxEdge& e) const { return !(*this == e); }

  size_t index = SIZE_MAX;

private:
  _NodeType m_nodeIds[2];
};

namespace std
{
template <>
struct hash<MxCoord3f>
{
  // x, then y, then z folded with the standard float hash (0 for both zeros).
  size_t operator()(const MxCoord3f& c) const
  {
    uint64_t seed = 0;
    for (size_t k = 0; k < 3; ++k)
      quillon::helper::hash_combine(seed, c[k]);
    return size_t(seed);
  }
};

template <typename _NodeType>
struct hash<MxEdge<_NodeType>>
{
  size_t operator()(const MxEdge<_NodeType>& e) const
  {
    uint64_t seed = 0;
    quillon::helper::hash_combine(seed, e.getNodeId(0));
    quillon::helper::hash_combine(seed, e.getNodeId(1));
    return size_t(seed);
  }
};
} // namespace std

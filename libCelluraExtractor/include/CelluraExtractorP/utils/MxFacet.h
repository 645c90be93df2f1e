#pragma once

#include <cstddef>
#include <vector>

// A facet identified by its four smallest node indices, ascending (a triangle's fourth is 0), so that
// any rotation or direction of its node list gives the same key. Facets of more than four nodes that
// share their four smallest indices compare equal.
class MxFacet
{
public:
  static constexpr size_t MAX_FACET_NUM_NODES = 100;

  // nodeInds holds 3 to MAX_FACET_NUM_NODES - 1 indices; only the first MAX_FACET_NUM_NODES are read.
  void set(const std::vector<size_t>& nodeInds);

  bool operator==(const MxFacet& f) const
  {
    return m_sortedNode0 == f.m_sortedNode0 && m_sortedNode1 == f.m_sortedNode1 &&
           m_sortedNode2 == f.m_sortedNode2 && m_sortedNode3 == f.m_sortedNode3;
  }
  bool operator!=(const MxFacet& f) const { return !(*this == f); }

  struct computeHashCode
  {
    size_t operator()(const MxFacet& f) const
    {
      return 3 * f.m_sortedNode0 + 7 * f.m_sortedNode1 + 11 * f.m_sortedNode2 + 17 * f.m_sortedNode3;
    }
  };

  size_t getSortedNode(size_t n) const { return n == 0 ? m_sortedNode0 : n == 1 ? m_sortedNode1 : n == 2 ? m_sortedNode2 : m_sortedNode3; }

protected:
  size_t m_sortedNode0;
  size_t m_sortedNode1;
  size_t m_sortedNode2;
  size_t m_sortedNode3;
};

// A facet that carries the id of the cell it came from; the id takes no part in equality or hash.
template <typename _IdT>
class MxIndexedFacet : public MxFacet
{
public:
  MxIndexedFacet() = default;

  void set(const _IdT& id, const std::vector<size_t>& nodeInds)
  {
    m_id = id;
    MxFacet::set(nodeInds);
  }

  _IdT getId() const { return m_id; }

private:
  _IdT m_id;
};

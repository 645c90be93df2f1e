#pragma once

#include <CelluraNexo/mesh/cell/MiCell.h>

#include <utility>

// A volume cell: its facets and its marching cases.
class MiVolumeCell : public MiCell
{
public:
  virtual size_t getNumFacets() const = 0;

  // Appends the node ids (mesh numbering) of the facet; returns how many were appended.
  virtual size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const = 0;

  // For cells that are split to be processed: replace the list by local node numbers, three per
  // triangle (four per tetrahedron), and return how many there are; 0 means the whole is used.
  virtual size_t getSubTriangleNodesIndex(size_t /*facet*/, std::vector<size_t>& /*triangleNodeIds*/) const
  {
    return 0;
  }
  virtual size_t getSubTetrahedronNodesIndex(std::vector<size_t>& /*tetrahedronNodeIds*/) const { return 0; }

  virtual size_t appendLocalNodesIndexOfFacet(size_t /*facet*/, std::vector<size_t>& /*facetLocalNodes*/) const
  {
    throw MiAbstractMethodError(
      "MiVolumeCell::appendLocalNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes)");
  }

  // Replaces edgeList by the edges (pairs of local nodes) cut in marching case caseId.
  virtual void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList) const = 0;

  // One flag per mesh node, indexed by node id minus beginNodeId. Only local nodes 0 to 7 count;
  // a cell with no node or every node flagged is not cut (case 0).
  virtual unsigned char getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const
  {
    unsigned char caseId = 0;
    unsigned char fullMask = 0;
    const size_t numNodes = getNumNodes();
    for (size_t n = 0; n < numNodes && n < 8; ++n)
    {
      const auto bit = static_cast<unsigned char>(1u << n);
      if (nodesSign[getNodeIndex(n) - beginNodeId])
        caseId |= bit;
      fullMask |= bit;
    }
    return caseId == fullMask ? 0 : caseId;
  }

  // Mean of the facet's node coordinates; the origin for a facet without nodes.
  virtual MbVec3d getFacetCenter(size_t facet, const MiGeometryI& geometry) const
  {
    std::vector<size_t> facetNodes;
    const size_t numFacetNodes = appendNodesIndexOfFacet(facet, facetNodes);
    MbVec3d center;
    for (size_t k = 0; k < numFacetNodes; ++k)
      center += geometry.getCoord(facetNodes[k]);
    return numFacetNodes == 0 ? center : center / double(numFacetNodes);
  }

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "# num cell's facets" << std::endl;
    s << getNumFacets() << std::endl;
    s << "# num cell's nodes" << std::endl;
    s << getNumNodes();
    std::vector<size_t> facetNodes;
    const size_t numFacets = getNumFacets();
    for (size_t f = 0; f < numFacets; ++f)
    {
      s << std::endl << "[";
      facetNodes.clear();
      appendNodesIndexOfFacet(f, facetNodes);
      for (size_t id : facetNodes)
        s << id << " ";
      s << "]";
    }
    return s;
  }
};

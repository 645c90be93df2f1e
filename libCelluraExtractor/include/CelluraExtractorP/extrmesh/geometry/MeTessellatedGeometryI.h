#pragma once

#include <CelluraExtractorP/extrmesh/geometry/MeXtractedGeometry.h>
#include <CelluraNexo/mesh/cell/MiVolumeCell.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

#include <cassert>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

// The nodes a tessellator writes for higher-order input cells: input nodes, points given by their
// parametric coordinates in their input cell, and cell (or facet) centers, each tagged with its input
// cell. Coordinates and per-node data follow the input from these records without tessellating again.
class MeTessellatedGeometryI : virtual public MeWGeometryI, public MeXtractedGeometryI
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  MeTessellatedGeometryI() = default;
  MeTessellatedGeometryI(const MeTessellatedGeometryI& other);

  void addInterpolatedCoord(const MbVec3d& coord, const MbVec3d& pcoord) override;
  void addInputCoord(const MbVec3d& coord, size_t nodeId) override;
  void addCellCenter(const MiCell* cell, const MiGeometryI& inputGeometry) override;
  // Surfaces and lines have no facet centers.
  void addFacetCenter(const MiVolumeCell*, size_t, const MiGeometryI&) override {}

  // The nodes added since the last call belong to cellId.
  void assignNonTessellatedCellIndex(size_t cellId) { m_nodeToCellIds.resize(getSize(), cellId); }

  MbVec3d getPCoord(size_t nid) const { return m_pcoords[nid]; }
  size_t getNodeId(size_t nid) const { return m_nodeIds[nid]; }

  void clear() override;
  void reserveCoord(size_t n) override;
  void update(const MiGeometryI& inputGeometry, const MiTopologyExplicitI& inputTopology);

  // The value of a per-node input set at output node nid.
  template <typename _T>
  _T computeValue(size_t nid, const MiDataSetI<_T>& inputDataSet, const MiTopologyExplicitI& inputTopology) const
  {
    if (m_nodeIds[nid] != UNDEFINED_ID)
      return inputDataSet.get(m_nodeIds[nid]);
    assert(m_nodeToCellIds.size() == m_nodeIds.size() && "m_nodeToCellIds.size() == m_nodeIds.size()");
    return computeValue(nid, inputTopology.getCell(m_nodeToCellIds[nid]), inputDataSet);
  }

  // For a node that is not an input node: the cell's interpolation at its parametric coordinates, or
  // the mean over the cell's (or facet's) nodes. Strings are carried at input nodes only.
  template <typename _T>
  _T computeValue(size_t nid, const MiCell* cell, const MiDataSetI<_T>& inputDataSet) const
  {
    if constexpr (std::is_same<_T, std::string>::value)
      return std::string();
    else
    {
      _T value = _T();
      const size_t n = cell->getNumNodes();
      if (hasPCoord(nid))
      {
        m_weights.resize(n);
        cell->getWeight(m_pcoords[nid], m_weights);
        for (size_t k = 0; k < n; ++k)
          value = value + inputDataSet.get(cell->getNodeIndex(k)) * m_weights[k];
      }
      else if (n != 0)
      {
        if (nid < m_nodeToCellFacetIndices.size() && m_nodeToCellFacetIndices[nid] != UNDEFINED_ID)
        {
          std::vector<size_t> facetNodes;
          const size_t m = static_cast<const MiVolumeCell*>(cell)->appendNodesIndexOfFacet(m_nodeToCellFacetIndices[nid], facetNodes);
          for (size_t k = 0; k < m; ++k)
            value = value + inputDataSet.get(facetNodes[k]);
          value = value / double(m);
        }
        else
        {
          for (size_t k = 0; k < n; ++k)
            value = value + inputDataSet.get(cell->getNodeIndex(k));
          value = value / double(n);
        }
      }
      return value;
    }
  }

  void append(const MeTessellatedGeometryI& other);
  void copy(const MeTessellatedGeometryI& other, size_t position);

protected:
  std::ostream& toStream(std::ostream& s) const override;
  bool hasPCoord(size_t nid) const { return nid < m_pcoords.size() && m_pcoords[nid] != m_undefined; }

  const MbVec3d m_undefined = MbVec3d(std::numeric_limits<double>::max());
  mutable std::vector<double> m_weights;
  std::vector<size_t> m_nodeIds;
  std::vector<MbVec3d> m_pcoords;
  std::vector<size_t> m_nodeToCellIds;
  std::vector<size_t> m_nodeToCellFacetIndices;
};

// Volume tessellation adds facet centers.
class MeTessellatedVolumeGeometryI : public MeTessellatedGeometryI
{
public:
  void addFacetCenter(const MiVolumeCell* cell, size_t facetId, const MiGeometryI& inputGeometry) override;
  void clear() override;
  void reserveCoord(size_t n) override;
};

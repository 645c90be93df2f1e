#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeVolumeCell.h>
#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>

// An extracted tetrahedron of 4 node ids, 4 facets and 6 edges.
class MeTetrahedronCell : public MeLinearVolumeCell<MeTetrahedronCell, MxTetrahedronCellExtract, 4, 4, 6>
{
public:
  MeTetrahedronCell() = default;
  MeTetrahedronCell(const MeTetrahedronCell&) = default;
  // The same kind of cell numbered by another implementation: node n of the source, in order.
  explicit MeTetrahedronCell(const MiVolumeCell* cell);

  static const size_t s_facetNode[4][4];
  static const char* const s_name;
};

#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeVolumeCell.h>
#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>

// An extracted hexahedron of 8 node ids, 6 facets and 12 edges.
class MeHexahedronCell : public MeLinearVolumeCell<MeHexahedronCell, MxHexahedronCellExtract, 8, 6, 12>
{
public:
  MeHexahedronCell() = default;
  MeHexahedronCell(const MeHexahedronCell&) = default;
  // The same kind of cell numbered by another implementation: facet 0 and the first facet sharing no node with it.
  explicit MeHexahedronCell(const MiVolumeCell* cell);

  static const size_t s_facetNode[6][4];
  static const char* const s_name;
};

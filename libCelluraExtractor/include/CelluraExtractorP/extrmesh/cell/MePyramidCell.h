#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeVolumeCell.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>

// An extracted pyramid of 5 node ids, 5 facets and 8 edges.
class MePyramidCell : public MeLinearVolumeCell<MePyramidCell, MxPyramidCellExtract, 5, 5, 8>
{
public:
  MePyramidCell() = default;
  MePyramidCell(const MePyramidCell&) = default;
  // The same kind of cell numbered by another implementation: its four-node facet as the base, in the source's order, then the apex.
  explicit MePyramidCell(const MiVolumeCell* cell);

  static const size_t s_facetNode[5][4];
  static const char* const s_name;
};

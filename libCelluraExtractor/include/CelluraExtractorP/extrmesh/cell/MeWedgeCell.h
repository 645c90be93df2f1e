#pragma once

#include <CelluraExtractorP/extrmesh/cell/MeVolumeCell.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

// An extracted wedge of 6 node ids, 5 facets and 9 edges.
class MeWedgeCell : public MeLinearVolumeCell<MeWedgeCell, MxWedgeCellExtract, 6, 5, 9>
{
public:
  MeWedgeCell() = default;
  MeWedgeCell(const MeWedgeCell&) = default;
  // The same kind of cell numbered by another implementation: its first two three-node facets as bottom and top.
  explicit MeWedgeCell(const MiVolumeCell* cell);

  static const size_t s_facetNode[5][4];
  static const char* const s_name;
};

#include <CelluraExtractorP/utils/MxHalfPyramidCell.h>

#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>

size_t MxHalfPyramidCell::getNodeIndex(size_t n) const
{
  return m_nodeIds[n];
}

bool MxHalfPyramidCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                          std::vector<double>& weights) const
{
  return MxTetrahedronCellExtract::isPointInsideCell(geometry, this, point, weights);
}

#include <CelluraExtractorP/utils/MeGeometryRegular.h>

#include <algorithm>
#include <cmath>

MeGeometryRegular::MeGeometryRegular(const MiGeometryRegular& geometryRegular, MxTriplet numCells)
{
  if (numCells != MxTriplet(0, 0, 0))
    init(geometryRegular, numCells.i(), numCells.j(), numCells.k());
}

MeGeometryRegular::MeGeometryRegular(const MiGeometryRegular& geometryRegular, size_t numCells)
{
  init(geometryRegular, numCells);
}

void MeGeometryRegular::init(const MiGeometryRegular& geometryRegular, size_t numCellI, size_t numCellJ,
                             size_t numCellK)
{
  const MbVec3d min = geometryRegular.getMin();
  const MbVec3d max = geometryRegular.getMax();
  const double numCells[3] = {double(numCellI), double(numCellJ), double(numCellK)};
  for (int a = 0; a < 3; ++a)
  {
    m_origin[a] = std::min(min[a], max[a]);
    m_dxyz[a] = std::fabs(max[a] - min[a]) / numCells[a];
  }
}

void MeGeometryRegular::init(const MiGeometryRegular& geometryRegular, size_t numCells)
{
  if (numCells == 0)
    return;
  m_origin = geometryRegular.getMin();
  m_dxyz = (geometryRegular.getMax() - m_origin) / double(numCells);
}

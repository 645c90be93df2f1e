#include <CelluraExtractorP/adaptors/MxGeometryAdaptors.h>

void MxGeometryIFromSurfaceRegular::init(size_t numCellsI, size_t numCellsJ)
{
  m_numCellsI = numCellsI;
  m_numCellsJ = numCellsJ;
  const MbVec3d min = m_geometryRegular.getMin();
  const MbVec3d max = m_geometryRegular.getMax();
  m_origin = min;
  MbVec3d extent = max - min;
  size_t flat = 0;
  for (size_t c = 0; c < 3; ++c)
  {
    if (extent[c] < 0)
    {
      extent[c] = -extent[c];
      m_origin[c] = max[c];
    }
    if (extent[flat] > extent[c])
      flat = c;
  }
  const size_t a0 = flat == 0 ? 1 : 0;
  const size_t a1 = flat == 2 ? 1 : 2;
  m_stepVectors[0] = MbVec3d();
  m_stepVectors[1] = MbVec3d();
  m_stepVectors[0][a0] = extent[a0] / double(numCellsI);
  m_stepVectors[1][a1] = extent[a1] / double(numCellsJ);
  m_geomTS = m_geometryRegular.getTimeStamp();
}

void MxGeometryIFromSurfaceRegular::update(size_t numCellsI, size_t numCellsJ)
{
  if (m_geometryRegular.getTimeStamp() == m_geomTS && numCellsI == m_numCellsI && numCellsJ == m_numCellsJ)
    return;
  MxGeometryIFromIj::update(numCellsI, numCellsJ);
  init(numCellsI, numCellsJ);
}

void MxGeometryIFromSurfaceRectilinear::setAxis()
{
  const MbVec3d normal = m_geometryRectilinear.getNormal();
  if (normal == MbVec3d(1, 0, 0))
  {
    m_axisX = 1;
    m_axisY = 2;
    m_axisZ = 0;
  }
  else if (normal == MbVec3d(0, 1, 0))
  {
    m_axisX = 0;
    m_axisY = 2;
    m_axisZ = 1;
  }
  else
  {
    m_axisX = 0;
    m_axisY = 1;
    m_axisZ = 2;
  }
}

#include <CelluraExtractorP/extrmesh/topology/MeTopologyIj.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>

MeTopologyIj::MeTopologyIj() : MxIjToI(0, true), m_timeStamp(MxTimeStamp::getTimeStamp()) {}

bool MeTopologyIj::resize(size_t numI, size_t numJ)
{
  const bool changed = numI != m_numI || numJ != m_numJ;
  m_numI = numI;
  m_numJ = numJ;
  m_deadCells.resize(numI * numJ, false);
  touch();
  return changed;
}

void MeTopologyIj::touch()
{
  m_timeStamp = MxTimeStamp::getTimeStamp();
}

void MeTopologyIj::setCellDeadFlag(size_t i, size_t j, bool flag)
{
  m_deadCells[getI(i, j)] = flag;
  m_hasDeadCells = m_hasDeadCells || flag;
}

void MeTopologyIj::clear()
{
  m_numI = 0;
  m_numJ = 0;
  m_deadCells.clear();
  m_hasDeadCells = false;
  m_hasInputCellMapping = false;
  touch();
}

#include <CelluraExtractorP/extrmesh/geometry/MeXtractedGeometry.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>

#include <algorithm>
#include <limits>

MeXtractedGeometry::MeXtractedGeometry() : m_timeStamp(MxTimeStamp::getTimeStamp()) {}

MbVec3d MeXtractedGeometry::getMin() const
{
  updateMinMax();
  return widen(m_min);
}

MbVec3d MeXtractedGeometry::getMax() const
{
  updateMinMax();
  return widen(m_max);
}

void MeXtractedGeometry::touch()
{
  m_timeStamp = MxTimeStamp::getTimeStamp();
  m_minmaxUptoDate = false;
}

void MeXtractedGeometry::clear()
{
  m_coords.clear();
  touch();
}

// A NaN component replaces nothing.
void MeXtractedGeometry::updateMinMax() const
{
  if (m_minmaxUptoDate)
    return;
  const std::vector<MxCoord3f>& all = coords();
  const float f = all.empty() ? 0.0f : std::numeric_limits<float>::max();
  m_min = MxCoord3f(f);
  m_max = MxCoord3f(-f);
  for (const MxCoord3f& c : all)
    for (int d = 0; d < 3; ++d)
    {
      if (m_min[d] > c[d])
        m_min[d] = c[d];
      if (m_max[d] < c[d])
        m_max[d] = c[d];
    }
  m_minmaxUptoDate = true;
}

void MeXtractedGeometryI::resize(size_t n)
{
  coordsToResize().resize(n, MxCoord3f(0.0f));
  touch();
}

void MeXtractedGeometryI::append(const MeXtractedGeometryI& other)
{
  std::vector<MxCoord3f>& all = coordsToResize();
  all.insert(all.end(), other.coords().begin(), other.coords().end());
  touch();
}

void MeXtractedGeometryI::copy(const MeXtractedGeometryI& other, size_t position)
{
  std::copy(other.coords().begin(), other.coords().end(), coordsInPlace().begin() + std::ptrdiff_t(position));
  touch();
}

std::ostream& MeXtractedGeometryI::toStream(std::ostream& s) const
{
  s << "#Geometry I" << std::endl;
  s << "# dataset size" << std::endl;
  s << coords().size() << std::endl;
  for (const MxCoord3f& c : coords())
    s << static_cast<const MbVec3<float>&>(c) << std::endl;
  return s;
}

void MeXtractedGeometryIj::resizeCoord(size_t numI, size_t numJ)
{
  m_numI = numI;
  m_numJ = numJ;
  coordsToResize().resize(numI * numJ);
  touch();
}

std::ostream& MeXtractedGeometryIj::toStream(std::ostream& s) const
{
  s << "#Geometry IJ" << std::endl;
  s << "# dataset size I" << std::endl << m_numI << std::endl;
  s << "# dataset size J" << std::endl << m_numJ << std::endl;
  for (size_t i = 0; i < m_numI; ++i)
    for (size_t j = 0; j < m_numJ; ++j)
      s << static_cast<const MbVec3<float>&>(coords()[getI(i, j)]) << std::endl;
  return s;
}

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>

namespace
{
// Calls f(begin, end) for every strip [begin, end) of a strip set.
template <typename F>
void forEachStrip(std::vector<int>& strips, F f)
{
  auto begin = strips.begin();
  while (begin != strips.end())
  {
    auto end = std::find(begin, strips.end(), -1);
    f(begin, end);
    begin = end == strips.end() ? end : end + 1;
  }
}

// Reverses a strip in place: the first point stays, then the points at positions (1, 2), (3, 4), ...
// swap; a last unpaired point stays.
void reverseStrip(std::vector<int>::iterator begin, std::vector<int>::iterator end)
{
  const auto size = end - begin;
  for (std::ptrdiff_t i = 1; i + 1 < size; i += 2)
    std::iter_swap(begin + i, begin + i + 1);
}

// A triangle strip p0 p1 p2 ... in polygon order: p0, p1, the odd points from p3 up, the even points
// down to p2.
void stripToPolygon(std::vector<int>::iterator begin, std::vector<int>::iterator end)
{
  const std::vector<int> strip(begin, end);
  const auto size = static_cast<std::ptrdiff_t>(strip.size());
  if (size < 4)
    return;
  auto out = begin + 2;
  for (std::ptrdiff_t i = 3; i < size; i += 2)
    *out++ = strip[size_t(i)];
  for (std::ptrdiff_t i = (size - 1) / 2 * 2; i >= 2; i -= 2)
    *out++ = strip[size_t(i)];
}
} // namespace

MxMarchingCase::MxMarchingCase(unsigned char baseCaseId, unsigned char caseId)
  : m_caseID(caseId), m_baseCaseId(baseCaseId)
{
}

const MxMarchingCase::Edge& MxMarchingCase::requiredPolygon()
{
  static const Edge separator(SIZE_MAX, SIZE_MAX);
  return separator;
}

const MxMarchingCase::Edge& MxMarchingCase::optionalPolygon()
{
  static const Edge separator(SIZE_MAX, 0);
  return separator;
}

void MxMarchingCase::setStripSet(const std::vector<int>& trianglePts)
{
  m_edgeStripSet = trianglePts;
  setNodeStripSet();
  setFaceSet();
  setPolygonEdgeList();
}

void MxMarchingCase::setStripSet(const std::vector<int>& trianglePts, const std::vector<int>& optQuadPts)
{
  m_optQuad = optQuadPts;
  setStripSet(trianglePts);
}

void MxMarchingCase::setNodeStripSet()
{
  m_nodeStripSet.clear();
  for (int e : m_edgeStripSet)
  {
    if (e == -1)
    {
      m_nodeStripSet.push_back(-1);
      continue;
    }
    m_nodeStripSet.push_back(getEdgeNode0(e));
    m_nodeStripSet.push_back(getEdgeNode1(e));
  }
}

void MxMarchingCase::setFaceSet()
{
  m_edgeFaceSet = m_edgeStripSet;
  forEachStrip(m_edgeFaceSet, stripToPolygon);
}

void MxMarchingCase::setPolygonEdgeList()
{
  m_polygonEdgeList.clear();
  const auto edgeOf = [this](int e) { return Edge(size_t(getEdgeNode0(e)), size_t(getEdgeNode1(e))); };
  for (int e : m_edgeFaceSet)
    m_polygonEdgeList.push_back(e == -1 ? requiredPolygon() : edgeOf(e));
  if (m_optQuad.empty())
    return;

  std::vector<int> edgePoints;
  std::copy_if(m_edgeStripSet.begin(), m_edgeStripSet.end(), std::back_inserter(edgePoints),
               [](int e) { return e != -1; });
  m_polygonEdgeList.push_back(optionalPolygon());
  for (int q : m_optQuad)
    m_polygonEdgeList.push_back(q == -1 ? optionalPolygon() : edgeOf(edgePoints[size_t(q)]));
}

void MxMarchingCase::rotateIsoPts(std::vector<int>& pts, int num_rot, const int* edgeRot) const
{
  for (int& e : pts)
  {
    if (e == -1)
      continue;
    for (int n = 0; n < num_rot; ++n)
      e = edgeRot[e];
  }
}

void MxMarchingCase::rot(int num_rot, const int* nodeRot, const int* edgeRot)
{
  unsigned id = 0;
  for (int i = 0; i < getNumNodes(); ++i)
  {
    if ((m_caseID & (1u << i)) == 0)
      continue;
    int node = i;
    for (int n = 0; n < num_rot; ++n)
      node = nodeRot[node];
    id |= 1u << node;
  }
  m_caseID = static_cast<unsigned char>(id);
  rotateIsoPts(m_edgeStripSet, num_rot, edgeRot);
  rotateIsoPts(m_edgeFaceSet, num_rot, edgeRot);
  setNodeStripSet();
  setPolygonEdgeList();
}

void MxMarchingCase::revertStripSet(std::vector<int>& strips) const
{
  forEachStrip(strips, reverseStrip);
}

void MxMarchingCase::revertOptQuad()
{
  // Number the edge points as they stand, move the numbers as the points moved, and read where each
  // old position went.
  std::vector<int> numbering;
  int next = 0;
  for (int e : m_edgeStripSet)
    numbering.push_back(e == -1 ? -1 : next++);
  revertStripSet(numbering);
  numbering.erase(std::remove(numbering.begin(), numbering.end(), -1), numbering.end());
  for (int& q : m_optQuad)
    if (q != -1)
      q = numbering[size_t(q)];
  std::reverse(m_optQuad.begin(), m_optQuad.end());
}

void MxMarchingCase::revert()
{
  m_caseID = getRevertId();
  if (!m_optQuad.empty())
    revertOptQuad();
  revertStripSet(m_edgeStripSet);
  setFaceSet();
  setNodeStripSet();
  setPolygonEdgeList();
}

std::ostream& operator<<(std::ostream& s, const MxMarchingCase& c)
{
  static const char* const indent = "                                 "; // 33 blanks
  s << std::setfill('.');
  s << "MC case " << std::setw(3) << int(c.getId()) << ", " << "~" << std::setw(3) << int(c.getRevertId()) << ", "
    << "baseCase " << std::setw(2) << int(c.getBaseCaseId()) << " : " << "edge strip set ";
  for (int e : c.m_edgeStripSet)
    s << " " << e;
  s << std::endl;

  s << indent << "edge face set  ";
  for (int e : c.m_edgeFaceSet)
    s << " " << e;
  s << std::endl;

  s << indent << "node strip set    ";
  for (size_t i = 0; i < c.m_nodeStripSet.size();)
  {
    if (c.m_nodeStripSet[i] == -1)
    {
      s << "  -1 ";
      ++i;
      continue;
    }
    s << " (" << c.m_nodeStripSet[i] << "," << c.m_nodeStripSet[i + 1] << ")";
    i += 2;
  }
  s << std::endl;

  s << indent << "edge list     ";
  for (const auto& edge : c.m_polygonEdgeList)
    if (edge != MxMarchingCase::requiredPolygon())
      s << " (" << edge.first << "," << edge.second << ")";
  s << std::endl;

  s << indent << "opt quadrangle    ";
  for (int q : c.m_optQuad)
    s << " " << q;
  return s;
}

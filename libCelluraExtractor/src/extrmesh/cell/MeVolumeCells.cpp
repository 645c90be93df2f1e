#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MePyramidCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeTetrahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeWedgeCell.h>

#include <algorithm>

namespace
{
constexpr size_t X = ~size_t(0);

std::vector<size_t> facetOf(const MiVolumeCell* cell, size_t facet)
{
  std::vector<size_t> nodes;
  cell->appendNodesIndexOfFacet(facet, nodes);
  return nodes;
}
} // namespace

const size_t MeTetrahedronCell::s_facetNode[4][4] = {{0, 1, 2, X}, {0, 2, 3, X}, {0, 3, 1, X}, {1, 3, 2, X}};
const char* const MeTetrahedronCell::s_name = "TetrahedronCell";

const size_t MePyramidCell::s_facetNode[5][4] = {{0, 1, 2, 3}, {0, 4, 1, X}, {1, 4, 2, X}, {2, 4, 3, X}, {3, 4, 0, X}};
const char* const MePyramidCell::s_name = "PyramidCell";

const size_t MeWedgeCell::s_facetNode[5][4] = {{0, 1, 2, X}, {3, 5, 4, X}, {0, 2, 5, 3}, {1, 4, 5, 2}, {0, 3, 4, 1}};
const char* const MeWedgeCell::s_name = "WedgeCell";

const size_t MeHexahedronCell::s_facetNode[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4},
                                                    {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};
const char* const MeHexahedronCell::s_name = "MeHexahedronCell";

MeTetrahedronCell::MeTetrahedronCell(const MiVolumeCell* cell)
{
  for (size_t n = 0; n < 4; ++n)
    m_nodeIds[n] = cell->getNodeIndex(n);
}

// The base is the first four-node facet; the apex is the node of the next facet (a triangle) that the
// base does not hold.
MePyramidCell::MePyramidCell(const MiVolumeCell* cell)
{
  std::vector<size_t> base;
  size_t b = 0;
  for (; b < 5; ++b)
  {
    base = facetOf(cell, b);
    if (base.size() == 4)
      break;
  }
  std::copy(base.begin(), base.begin() + std::min<size_t>(4, base.size()), m_nodeIds);
  for (size_t node : facetOf(cell, (b + 1) % 5))
    if (std::find(base.begin(), base.end(), node) == base.end())
    {
      m_nodeIds[4] = node;
      break;
    }
}

// Bottom and top are the first two three-node facets; the top is listed 3, 5, 4.
MeWedgeCell::MeWedgeCell(const MiVolumeCell* cell)
{
  std::vector<size_t> triangles[2];
  size_t found = 0;
  for (size_t f = 0; f < 5 && found < 2; ++f)
  {
    std::vector<size_t> nodes = facetOf(cell, f);
    if (nodes.size() == 3)
      triangles[found++] = std::move(nodes);
  }
  for (size_t t = 0; t < found; ++t)
    for (size_t i = 0; i < 3; ++i)
      m_nodeIds[s_facetNode[t][i]] = triangles[t][i];
}

// Facet 0, then the first of facets 1 to 4 that shares no node with it (facet 5 otherwise), listed
// 4, 7, 6, 5.
MeHexahedronCell::MeHexahedronCell(const MiVolumeCell* cell)
{
  const std::vector<size_t> first = facetOf(cell, 0);
  std::vector<size_t> opposite;
  size_t f = 1;
  for (; f < 5; ++f)
  {
    opposite = facetOf(cell, f);
    const bool shares = std::any_of(opposite.begin(), opposite.end(), [&](size_t node) {
      return std::find(first.begin(), first.end(), node) != first.end();
    });
    if (!shares)
      break;
  }
  if (f == 5)
    opposite = facetOf(cell, 5);
  for (size_t i = 0; i < 4 && i < first.size(); ++i)
    m_nodeIds[i] = first[i];
  for (size_t i = 0; i < 4 && i < opposite.size(); ++i)
    m_nodeIds[s_facetNode[1][i]] = opposite[i];
}

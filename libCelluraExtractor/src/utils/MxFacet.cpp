#include <CelluraExtractorP/utils/MxFacet.h>

#include <algorithm>

void MxFacet::set(const std::vector<size_t>& nodeInds)
{
  size_t sorted[MAX_FACET_NUM_NODES] = {};
  const size_t n = std::min(nodeInds.size(), MAX_FACET_NUM_NODES);
  std::copy(nodeInds.begin(), nodeInds.begin() + std::ptrdiff_t(n), sorted);
  if (n <= 3)
    sorted[3] = 0;
  // Selection sort of the n ids; the smallest first met wins a tie.
  for (size_t i = 0; i + 1 < n; ++i)
  {
    size_t smallest = i;
    for (size_t k = i + 1; k < n; ++k)
      if (sorted[k] < sorted[smallest])
        smallest = k;
    if (smallest != i)
      std::swap(sorted[i], sorted[smallest]);
  }
  m_sortedNode0 = sorted[0];
  m_sortedNode1 = sorted[1];
  m_sortedNode2 = sorted[2];
  m_sortedNode3 = sorted[3];
}

#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

// Building blocks of the decompositions that quadratic cells write for a few pieces and complete by
// symmetry at load.
namespace MxCellDecomposition
{
// A prism list holds seven entries per prism: an orientation flag (0 or 1), then a0, a1, a2 (one
// triangle) and b0, b1, b2 (bi opposite ai).
inline void addSubWedge(size_t a0, size_t a1, size_t a2, size_t b0, size_t b1, size_t b2, size_t orient,
                        std::vector<size_t>& wedgeNodeIds)
{
  wedgeNodeIds.insert(wedgeNodeIds.end(), {orient, a0, a1, a2, b0, b1, b2});
}

// Appends, for every prism present, its image under the node map f; a mirror flips the orientation.
template <typename _F>
void addSymetricWedgesByPlane(const _F& f, std::vector<size_t>& wedgeNodeIds)
{
  const size_t count = wedgeNodeIds.size();
  for (size_t k = 0; k < count; k += 7)
  {
    wedgeNodeIds.push_back(1 - wedgeNodeIds[k]);
    for (size_t n = 1; n < 7; ++n)
      wedgeNodeIds.push_back(f(wedgeNodeIds[k + n]));
  }
}

// Cuts each prism into three tetrahedra: pattern[flag] holds 12 positions into (a0, a1, a2, b0, b1, b2).
inline std::vector<size_t> decomposeWedges(const std::vector<size_t>& wedgeNodeIds, const size_t (&pattern)[2][12])
{
  std::vector<size_t> tetraNodeIds;
  tetraNodeIds.reserve(wedgeNodeIds.size() / 7 * 12);
  for (size_t k = 0; k < wedgeNodeIds.size(); k += 7)
    for (size_t position : pattern[wedgeNodeIds[k]])
      tetraNodeIds.push_back(wedgeNodeIds[k + 1 + position]);
  return tetraNodeIds;
}

// Appends, for every triangle (a, b, c) present, the mirrored triangle (f(a), f(c), f(b)): the exchange
// keeps the normal pointing out of the cell.
template <typename _F>
void addSymetricTrianglesByPlane(const _F& f, std::vector<size_t>& triangleNodeIds)
{
  const size_t count = triangleNodeIds.size();
  for (size_t k = 0; k < count; k += 3)
    triangleNodeIds.insert(triangleNodeIds.end(),
                           {f(triangleNodeIds[k]), f(triangleNodeIds[k + 2]), f(triangleNodeIds[k + 1])});
}

// The mirrored triangles alone.
template <typename _F>
std::vector<size_t> getSymetricTriangles(const _F& f, const std::vector<size_t>& triangleNodeIds)
{
  std::vector<size_t> result;
  for (size_t k = 0; k < triangleNodeIds.size(); k += 3)
    result.insert(result.end(), {f(triangleNodeIds[k]), f(triangleNodeIds[k + 2]), f(triangleNodeIds[k + 1])});
  return result;
}

// The triangles turned by f, in the same order.
template <typename _F>
std::vector<size_t> getRotateTriangles(const _F& f, const std::vector<size_t>& triangleNodeIds)
{
  std::vector<size_t> result;
  for (size_t id : triangleNodeIds)
    result.push_back(f(id));
  return result;
}

// Copies a built list into its fixed-size table; the size is fixed by the seed data.
template <size_t N>
void copyInto(const std::vector<size_t>& ids, size_t (&table)[N])
{
  assert(ids.size() == N && "decomposition size");
  for (size_t k = 0; k < N; ++k)
    table[k] = ids[k];
}
} // namespace MxCellDecomposition

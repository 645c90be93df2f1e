#pragma once

#include <CelluraExtractorP/utils/MbMatrix2d.h>
#include <CelluraExtractorP/utils/MbMatrix3d.h>
#include <CelluraNexo/mesh/cell/MiCell.h>

#include <array>
#include <cmath>
#include <vector>

// Newton inversion of the isoparametric mapping P(u, v, w) = sum_i weight_i(u, v, w) * node_i of a
// cell type whose tool _CELLT supplies getWeight(ipcoord, weights) and getDerivs(ipcoord, derivs).
// At most 10 steps from the centre estimate (0.5, 0.5, 0.5); converged when every coordinate moved by
// less than 0.001. A singular Jacobian or no convergence gives the failure value (-1, -1, -1); the
// planar form keeps w = 0 when it does not converge.
template <size_t _NUMNODESINCELL, size_t _CELLDIM, typename _CELLT>
class MxGenericCellTool
{
public:
  static MbVec3d get3IsoParametricCoord(const MiGeometryI& geometry, const MiCell* cell, const MbVec3d& point)
  {
    constexpr size_t N = _NUMNODESINCELL;
    std::array<MbVec3d, N> nodes;
    readNodes(geometry, cell, nodes);
    std::vector<double> weights(N);
    std::vector<double> derivs(3 * N);

    MbVec3d previous(0.5, 0.5, 0.5);
    for (int iter = 0; iter < s_maxIterations; ++iter)
    {
      _CELLT::getWeight(previous, weights);
      _CELLT::getDerivs(previous, derivs);
      MbVec3d f = -point;
      MbVec3d ju, jv, jw;
      for (size_t i = 0; i < N; ++i)
      {
        f += nodes[i] * weights[i];
        ju += nodes[i] * derivs[i];
        jv += nodes[i] * derivs[N + i];
        jw += nodes[i] * derivs[2 * N + i];
      }
      const double det = MbMatrix3d::getDeterminant(ju[0], ju[1], ju[2], jv[0], jv[1], jv[2], jw[0], jw[1], jw[2]);
      if (det == 0.0)
        return MbVec3d(-1.0, -1.0, -1.0);
      const MbVec3d estimate(
        previous[0] - MbMatrix3d::getDeterminant(f[0], f[1], f[2], jv[0], jv[1], jv[2], jw[0], jw[1], jw[2]) / det,
        previous[1] - MbMatrix3d::getDeterminant(ju[0], ju[1], ju[2], f[0], f[1], f[2], jw[0], jw[1], jw[2]) / det,
        previous[2] - MbMatrix3d::getDeterminant(ju[0], ju[1], ju[2], jv[0], jv[1], jv[2], f[0], f[1], f[2]) / det);
      if (hasConverged(estimate, previous, 3))
        return estimate;
      previous = estimate;
    }
    return MbVec3d(-1.0, -1.0, -1.0);
  }

  static MbVec3d get2IsoParametricCoord(const MiGeometryI& geometry, const MiCell* cell, const MbVec3d& point)
  {
    constexpr size_t N = _NUMNODESINCELL;
    std::array<MbVec3d, N> nodes;
    readNodes(geometry, cell, nodes);
    std::vector<double> weights(N);
    std::vector<double> derivs(2 * N);

    // Solve in the two axes that the cell's plane projects onto best.
    MbVec3d normal = (nodes[2] - nodes[0]).cross(nodes[3] - nodes[1]);
    normal.normalize();
    size_t dropped = 0;
    double largest = 0.0;
    for (size_t k = 0; k < 3; ++k)
    {
      if (std::fabs(normal[k]) > largest)
      {
        largest = std::fabs(normal[k]);
        dropped = k;
      }
    }
    const size_t a = dropped == 0 ? 1 : 0;
    const size_t b = dropped == 2 ? 1 : 2;

    MbVec3d previous(0.5, 0.5, 0.0);
    for (int iter = 0; iter < s_maxIterations; ++iter)
    {
      _CELLT::getWeight(previous, weights);
      _CELLT::getDerivs(previous, derivs);
      double fa = -point[a], fb = -point[b];
      double jua = 0.0, jub = 0.0, jva = 0.0, jvb = 0.0;
      for (size_t i = 0; i < N; ++i)
      {
        fa += weights[i] * nodes[i][a];
        fb += weights[i] * nodes[i][b];
        jua += derivs[i] * nodes[i][a];
        jub += derivs[i] * nodes[i][b];
        jva += derivs[N + i] * nodes[i][a];
        jvb += derivs[N + i] * nodes[i][b];
      }
      const double det = MbMatrix2d::getDeterminant(jua, jub, jva, jvb);
      if (det == 0.0)
        return MbVec3d(-1.0, -1.0, -1.0);
      const MbVec3d estimate(previous[0] - MbMatrix2d::getDeterminant(fa, fb, jva, jvb) / det,
                             previous[1] - MbMatrix2d::getDeterminant(jua, jub, fa, fb) / det, 0.0);
      if (hasConverged(estimate, previous, 2))
        return estimate;
      previous = estimate;
    }
    return MbVec3d(-1.0, -1.0, 0.0);
  }

private:
  static constexpr int s_maxIterations = 10;

  template <typename _Nodes>
  static void readNodes(const MiGeometryI& geometry, const MiCell* cell, _Nodes& nodes)
  {
    for (size_t i = 0; i < nodes.size(); ++i)
      nodes[i] = geometry.getCoord(cell->getNodeIndex(i));
  }

  static bool hasConverged(const MbVec3d& estimate, const MbVec3d& previous, size_t dim)
  {
    for (size_t k = 0; k < dim; ++k)
      if (!(std::fabs(estimate[k] - previous[k]) < 0.001))
        return false;
    return true;
  }
};

#pragma once

#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetIj.h>
#include <CelluraExtractorP/extrmesh/geometry/MeXtractedGeometry.h>
#include <CelluraNexo/mesh/data/MiDataSetIj.h>

// A node of a resampled surface: weights of the four corners (i, j), (i+1, j), (i+1, j+1), (i, j+1)
// of one quadrangle of the input surface, used unchanged.
class MxInterpolatedQuadrangleIj
{
  template <typename _Read>
  auto sum(_Read read) const
  {
    const size_t i = index.i(), j = index.j();
    auto result = read(i, j) * weights[0];
    result = result + read(i + 1, j) * weights[1];
    result = result + read(i + 1, j + 1) * weights[2];
    result = result + read(i, j + 1) * weights[3];
    return result;
  }

public:
  void setWeights(double w0, double w1, double w2, double w3)
  {
    weights[0] = w0;
    weights[1] = w1;
    weights[2] = w2;
    weights[3] = w3;
  }

  MbVec3d interpolate(const MiGeometryIj& geometry) const
  {
    return sum([&](size_t i, size_t j) { return geometry.getCoord(i, j); });
  }
  template <typename _T>
  _T interpolate(const MiDataSetIj<_T>& dataSet) const
  {
    return sum([&](size_t i, size_t j) { return dataSet.get(i, j); });
  }

  MxDoublet index;
  double weights[4] = {0, 0, 0, 0};

};

// An I x J geometry whose nodes follow the quadrangles of an input surface.
class MxInterpolatedQuadGeometryIj : public MeXtractedGeometryIj
{
public:
  MxInterpolatedQuadGeometryIj() = default;
  explicit MxInterpolatedQuadGeometryIj(const MxDoublet& size) { resizeCoord(size.i(), size.j()); }

  // Every record back to the default.
  void resizeCoord(size_t numI, size_t numJ)
  {
    MeXtractedGeometryIj::resizeCoord(numI, numJ);
    m_nodes.assign(MxDoublet(numI, numJ), MxInterpolatedQuadrangleIj());
  }
  void addNode(const MxDoublet& ij, const MxInterpolatedQuadrangleIj& record) { m_nodes[ij] = record; }

  // j outer, i inner; no new stamp.
  void computeCoords(const MiGeometryIj& inputGeometry)
  {
    for (size_t j = 0; j < getSizeJ(); ++j)
      for (size_t i = 0; i < getSizeI(); ++i)
        setCoord(i, j, m_nodes[MxDoublet(i, j)].interpolate(inputGeometry));
  }

  // The output set must already be sized to this geometry.
  template <typename _T>
  void computeDataSet(const MiDataSetIj<_T>& inputSet, MeXtractedDataSetIj<_T, _T>& outputSet) const
  {
    for (size_t j = 0; j < getSizeJ(); ++j)
      for (size_t i = 0; i < getSizeI(); ++i)
        outputSet.set(i, j, m_nodes[MxDoublet(i, j)].interpolate(inputSet));
  }

private:
  MxArray<MxDoublet, MxInterpolatedQuadrangleIj> m_nodes;
};

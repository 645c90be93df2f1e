#pragma once

#include <CelluraExtractorP/adaptors/MxIToIj.h>
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/data/MiDataSetIj.h>
#include <CelluraNexo/mesh/data/MiDataSetIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometryI.h>
#include <CelluraNexo/mesh/topology/MiTopologyIjk.h>

#include <string>

// Structured data sets, and the coordinates of a flat geometry, seen as flat data sets without copying
// values. Values are numbered I fastest, then J, then K, per node or per cell as the data set is bound,
// whatever layout the application reports. The adaptors reference the application's objects; a change
// of cell counts needs a new adaptor.

template <typename T>
class MxDataSetIFromIjk : public MiDataSetI<T>, public MxIToIjk
{
public:
  MxDataSetIFromIjk(const MiDataSetIjk<T>& dataSet, size_t numCellI, size_t numCellJ, size_t numCellK)
    : MxIToIjk(numCellI, numCellJ, dataSet.getBinding() == MiDataSet::PER_CELL), m_datasetIjk(dataSet),
      m_size(getNumIxJ() * (dataSet.getBinding() == MiDataSet::PER_CELL ? numCellK : numCellK + 1))
  {
  }

  size_t getTimeStamp() const override { return m_datasetIjk.getTimeStamp(); }
  std::string getName() const override { return m_datasetIjk.getName(); }
  MiDataSet::DataBinding getBinding() const override { return m_datasetIjk.getBinding(); }
  T get(size_t n) const override
  {
    size_t i, j, k;
    getIjk(n, i, j, k);
    return m_datasetIjk.get(i, j, k);
  }
  virtual size_t getSize() const { return m_size; }

private:
  const MiDataSetIjk<T>& m_datasetIjk;
  size_t m_size;
};

template <typename T>
class MxDataSetIFromIj : public MiDataSetI<T>, public MxIToIj
{
public:
  MxDataSetIFromIj(const MiDataSetIj<T>& dataSet, size_t numCellI, size_t numCellJ)
    : MxIToIj(numCellI, dataSet.getBinding() == MiDataSet::PER_CELL), m_datasetIj(dataSet)
  {
    const bool perCell = dataSet.getBinding() == MiDataSet::PER_CELL;
    m_size = (perCell ? numCellI : numCellI + 1) * (perCell ? numCellJ : numCellJ + 1);
  }

  size_t getTimeStamp() const override { return m_datasetIj.getTimeStamp(); }
  std::string getName() const override { return m_datasetIj.getName(); }
  MiDataSet::DataBinding getBinding() const override { return m_datasetIj.getBinding(); }
  T get(size_t n) const override
  {
    size_t i, j;
    getIj(n, i, j);
    return m_datasetIj.get(i, j);
  }
  virtual size_t getSize() const { return m_size; }

private:
  const MiDataSetIj<T>& m_datasetIj;
  size_t m_size;
};

// The node coordinates of a geometry as a per-node vector set named "MiGeometryI".
class MxDataSetIFromGeometryI : public MiDataSetI<MbVec3<double>>
{
public:
  explicit MxDataSetIFromGeometryI(const MiGeometryI& geometry) : m_geometry(geometry) {}
  size_t getTimeStamp() const override { return m_geometry.getTimeStamp(); }
  std::string getName() const override { return "MiGeometryI"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  MbVec3<double> get(size_t n) const override { return m_geometry.getCoord(n); }

private:
  const MiGeometryI& m_geometry;
};

// The flat view of a data set of a mesh kind, for extractors templated on the kind.
template <typename _DataSetT, typename T>
class MxDataSetIAdaptor;

template <typename T>
class MxDataSetIAdaptor<MiDataSetIjk<T>, T> : public MxDataSetIFromIjk<T>
{
public:
  MxDataSetIAdaptor(const MiDataSetIjk<T>& dataSet, const MiTopologyIjk& topology)
    : MxDataSetIFromIjk<T>(dataSet, topology.getNumCellsI(), topology.getNumCellsJ(), topology.getNumCellsK())
  {
  }
};

// A flat data set is its own view.
template <typename T>
class MxDataSetIAdaptor<MiDataSetI<T>, T>
{
public:
  MxDataSetIAdaptor(const MiDataSetI<T>& dataSet, const MiTopology&) : m_dataSet(dataSet) {}
  operator const MiDataSetI<T>&() const { return m_dataSet; }

private:
  const MiDataSetI<T>& m_dataSet;
};

template <typename _DataSetT>
struct MxDataSetValueOf;
template <typename T>
struct MxDataSetValueOf<MiDataSetIjk<T>>
{
  using type = T;
};
template <typename T>
struct MxDataSetValueOf<MiDataSetI<T>>
{
  using type = T;
};

template <typename _DataSetT>
class MxDataSetIFrom : public MxDataSetIAdaptor<_DataSetT, typename MxDataSetValueOf<_DataSetT>::type>
{
  using Base = MxDataSetIAdaptor<_DataSetT, typename MxDataSetValueOf<_DataSetT>::type>;

public:
  template <typename _TopologyT>
  MxDataSetIFrom(const _DataSetT& dataSet, const _TopologyT& topology) : Base(dataSet, topology)
  {
  }
};

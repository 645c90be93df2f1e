#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>
#include <CelluraExtractorP/containers/MxDataSet.h>
#include <CelluraExtractorP/containers/MxGeometry.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetI.h>
#include <CelluraExtractorP/extrmesh/geometry/MeXtractedGeometry.h>

#include <cassert>
#include <unordered_map>

// Output nodes that copy input nodes: each remembers the index of its input node (a flat id, an
// (i, j) or an (i, j, k)), through which coordinates and data sets are read again.
template <typename _NodeIdT>
class MeIndexedGeometryI : public MeXtractedGeometryI
{
public:
  template <typename _T>
  struct DataSetInterface
  {
    using Type = typename std::conditional_t<
      std::is_same<_NodeIdT, size_t>::value, MiDataSetI<_T>,
      std::conditional_t<std::is_same<_NodeIdT, MxDoublet>::value, MiDataSetIj<_T>, MiDataSetIjk<_T>>>;
  };

  // Sets the coordinates of a range of output nodes from the input geometry; construction sizes the
  // geometry to its nodes. Disjoint ranges may run in parallel.
  template <typename _GeometryT>
  class UpdateTool
  {
  public:
    UpdateTool(MeIndexedGeometryI& geometry, const MxGeometry<_GeometryT>& input) : m_geometry(geometry), m_input(input)
    {
      m_geometry.resize(m_geometry.getNumNodes());
    }
    void operator()(const MxBlockedRange<size_t>& range) const
    {
      for (size_t n = range.begin(); n < range.end(); ++n)
        m_geometry.coordsInPlace()[n] = MxCoord3f(MbVec3d(m_input[m_geometry.m_coordIndexArray[n]]));
    }

  private:
    MeIndexedGeometryI& m_geometry;
    const MxGeometry<_GeometryT>& m_input;
  };

  void addNode(const _NodeIdT& index) { m_coordIndexArray.push_back(index); }
  void addNode(const size_t& index, const MiGeometryI& inputGeometry)
  {
    pushBackCoord(MxCoord3f(inputGeometry.getCoord(index)));
    m_coordIndexArray.push_back(index);
  }
  void addNode(const MbVec3d& coord, size_t& index)
  {
    pushBackCoord(MxCoord3f(coord));
    m_coordIndexArray.push_back(index);
  }

  size_t getNumNodes() const { return m_coordIndexArray.size(); }
  const _NodeIdT& getInputNodeIndex(size_t n) const { return m_coordIndexArray[n]; }

  void reserveCoord(size_t n) override
  {
    MeXtractedGeometryI::reserveCoord(n);
    m_coordIndexArray.reserve(n);
  }
  void resize(size_t n)
  {
    MeXtractedGeometryI::resize(n);
    m_coordIndexArray.resize(n);
  }
  void clear() override
  {
    MeXtractedGeometry::clear();
    m_coordIndexArray.clear();
  }
  void copy(const MeIndexedGeometryI& other, size_t position)
  {
    MeXtractedGeometryI::copy(other, position);
    std::copy(other.m_coordIndexArray.begin(), other.m_coordIndexArray.end(),
              m_coordIndexArray.begin() + std::ptrdiff_t(position));
  }

  // The input values at the output nodes; the input set must be bound per node.
  template <typename _T>
  void extractDataSet(const typename DataSetInterface<_T>::Type& inputSet, MeXtractedDataSetI<_T, _T>& outputSet) const
  {
    assert(inputSet.getBinding() == MiDataSet::PER_NODE && "inputSet.getBinding() == MiDataSet::PER_NODE");
    const MxDataSet<typename DataSetInterface<_T>::Type> input(inputSet);
    outputSet.resize(getNumNodes());
    for (size_t n = 0; n < getNumNodes(); ++n)
      outputSet.setValue(n, input[m_coordIndexArray[n]]);
  }

private:
  std::vector<_NodeIdT> m_coordIndexArray;
};

// Output nodes added one input node at a time; an input node added twice is the same output node.
class MeMapGeometryI : public MeXtractedGeometryI
{
public:
  MeMapGeometryI() = default;
  // A snapshot: the map starts empty, so a copy is not extended with addCoord.
  MeMapGeometryI(const MeMapGeometryI& other)
    : MiGeometry(), MiGeometryI(), MeXGeometry(), MeXGeometryExplicit(), MeXGeometryI(), MeXtractedGeometryI(other),
      m_coordIndexArray(other.m_coordIndexArray)
  {
  }

  // The output node of the input node; output ids are dense in the order of first insertion.
  size_t addCoord(size_t inputNodeId, const MiGeometryI& inputGeometry)
  {
    const auto inserted = m_coordIndexMap.emplace(inputNodeId, getSize());
    if (inserted.second)
    {
      pushBackCoord(MxCoord3f(inputGeometry.getCoord(inputNodeId)));
      m_coordIndexArray.push_back(inputNodeId);
    }
    return inserted.first->second;
  }
  void update(const MiGeometryI& inputGeometry)
  {
    for (size_t n = 0; n < getSize(); ++n)
      (*this)[n] = MxCoord3f(inputGeometry.getCoord(m_coordIndexArray[n]));
    touch();
  }
  size_t getInputNodeId(size_t n) const { return m_coordIndexArray[n]; }
  void setCoord(size_t n, const MbVec3d& coord) { MeXtractedGeometryI::setCoord(n, MxCoord3f(coord)); }
  void reserveCoord(size_t n) override
  {
    MeXtractedGeometryI::reserveCoord(n);
    m_coordIndexMap.reserve(n);
    touch();
  }
  void clear() override
  {
    MeXtractedGeometry::clear();
    std::unordered_map<size_t, size_t>().swap(m_coordIndexMap);
    m_coordIndexArray.clear();
  }

protected:
  std::ostream& toStream(std::ostream& s) const override { return s; }

private:
  std::unordered_map<size_t, size_t> m_coordIndexMap;
  std::vector<size_t> m_coordIndexArray;
};

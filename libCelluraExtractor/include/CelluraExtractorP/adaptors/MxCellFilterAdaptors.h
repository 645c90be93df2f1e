#pragma once

#include <CelluraExtractorP/adaptors/MxIToIj.h>
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraNexo/mesh/cell/MiCellFilterI.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIj.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIjk.h>
#include <CelluraNexo/mesh/topology/MiTopologyI.h>
#include <CelluraNexo/mesh/topology/MiTopologyIjk.h>

// One filter for an extraction: the application's filter and the topology's dead cells folded together,
// and structured filters seen by flat cell index (I fastest). A combined filter asks the application's
// filter first and the topology only for accepted cells; its time stamp is the sum of both stamps.
// The adaptors reference the filter and topology, which must outlive them.

class MxCellFilterIFromDeadCell : public MiCellFilterI
{
public:
  explicit MxCellFilterIFromDeadCell(const MiTopologyI& topology) : m_topology(topology) {}
  size_t getTimeStamp() const override { return m_topology.getTimeStamp(); }
  bool acceptCell(size_t n) const override { return !m_topology.isDead(n); }

private:
  const MiTopologyI& m_topology;
};

class MxCellFilterIFromDeadCellFilter : public MiCellFilterI
{
public:
  // filter is not null.
  MxCellFilterIFromDeadCellFilter(const MiCellFilterI* filter, const MiTopologyI& topology)
    : m_cellFilter(filter), m_topology(topology)
  {
  }
  size_t getTimeStamp() const override { return m_cellFilter->getTimeStamp() + m_topology.getTimeStamp(); }
  bool acceptCell(size_t n) const override { return m_cellFilter->acceptCell(n) && !m_topology.isDead(n); }

private:
  const MiCellFilterI* m_cellFilter;
  const MiTopologyI& m_topology;
};

class MxCellFilterIjkFromDeadCell : public MiCellFilterIjk
{
public:
  explicit MxCellFilterIjkFromDeadCell(const MiTopologyIjk& topology) : m_topology(topology) {}
  size_t getTimeStamp() const override { return m_topology.getTimeStamp(); }
  bool acceptCell(size_t i, size_t j, size_t k) const override { return !m_topology.isDead(i, j, k); }
  // A heap copy over the same topology; the caller owns it.
  virtual MxCellFilterIjkFromDeadCell* clone() const { return new MxCellFilterIjkFromDeadCell(*this); }

protected:
  const MiTopologyIjk& m_topology;
};

class MxCellFilterIjkFromDeadCellFilter : public MxCellFilterIjkFromDeadCell
{
public:
  // filter is not null.
  MxCellFilterIjkFromDeadCellFilter(const MiCellFilterIjk* filter, const MiTopologyIjk& topology)
    : MxCellFilterIjkFromDeadCell(topology), m_cellFilter(filter)
  {
  }
  size_t getTimeStamp() const override { return m_cellFilter->getTimeStamp() + m_topology.getTimeStamp(); }
  bool acceptCell(size_t i, size_t j, size_t k) const override
  {
    return m_cellFilter->acceptCell(i, j, k) && !m_topology.isDead(i, j, k);
  }
  MxCellFilterIjkFromDeadCellFilter* clone() const override { return new MxCellFilterIjkFromDeadCellFilter(*this); }

private:
  const MiCellFilterIjk* m_cellFilter;
};

class MxCellFilterIFromIjk : public MiCellFilterI, public MxIToIjk
{
public:
  // filter is not null.
  MxCellFilterIFromIjk(const MiCellFilterIjk* filter, size_t numCellI, size_t numCellJ)
    : MxIToIjk(numCellI, numCellJ, true), m_cellFilterIjk(filter)
  {
  }
  size_t getTimeStamp() const override { return m_cellFilterIjk->getTimeStamp(); }
  bool acceptCell(size_t n) const override
  {
    size_t i, j, k;
    getIjk(n, i, j, k);
    return m_cellFilterIjk->acceptCell(i, j, k);
  }

private:
  const MiCellFilterIjk* m_cellFilterIjk;
};

class MxCellFilterIFromIj : public MiCellFilterI, public MxIToIj
{
public:
  // filter is not null.
  MxCellFilterIFromIj(const MiCellFilterIj* filter, size_t numCellI) : MxIToIj(numCellI, true), m_cellFilterIj(filter)
  {
  }
  size_t getTimeStamp() const override { return m_cellFilterIj->getTimeStamp(); }
  bool acceptCell(size_t n) const override
  {
    size_t i, j;
    getIj(n, i, j);
    return m_cellFilterIj->acceptCell(i, j);
  }

private:
  const MiCellFilterIj* m_cellFilterIj;
};

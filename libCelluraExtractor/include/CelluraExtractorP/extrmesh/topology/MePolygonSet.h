#pragma once

#include <CelluraExtractorP/containers/MxPool.h>
#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/topology/MeBufferSurfaceCellSet.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Polygons of any size: each polygon's node ids and -1 in the buffer, with a table of first positions.
// finishEditing hands out triangle, quadrangle and polygon cells from pools, viewing the buffer.
template <typename T>
class MePolygonSet : public MeBufferSurfaceCellSet<T>
{
public:
  // A read-only view of one added polygon.
  class ConstPolygonCell : public MeCellBase<const int>
  {
  public:
    void set(const int* firstNode, size_t numNodes)
    {
      m_nodeIds = firstNode;
      m_numNodes = numNodes;
    }
    size_t getNumNodes() const { return m_numNodes; }
    const int* begin() const { return m_nodeIds; }
    const int* end() const { return m_nodeIds + m_numNodes; }

  private:
    size_t m_numNodes = 0;
  };

  // A position among the added polygons; the buffer address is taken anew at each dereference, so
  // polygons may be added during a walk.
  template <typename _Set, typename _Cell>
  class iterator_base
  {
  public:
    iterator_base(_Set& topo, size_t position) : m_topo(&topo), m_position(position) {}
    _Cell& operator*()
    {
      m_polygon.set(m_topo->polygonStart(m_position), m_topo->numNodesOf(m_position));
      return m_polygon;
    }
    iterator_base& operator++()
    {
      ++m_position;
      return *this;
    }
    bool operator!=(const iterator_base& other) const { return m_position != other.m_position; }
    size_t getPosition() const { return m_position; }

  private:
    _Set* m_topo;
    _Cell m_polygon;
    size_t m_position;
  };
  using iterator = iterator_base<MePolygonSet, MePolygonCell>;
  using const_iterator = iterator_base<const MePolygonSet, ConstPolygonCell>;

  MePolygonSet()
    : m_firstNodeIdsOfCells{0}, m_trianglePool(0.33), m_quadranglePool(0.33), m_polygonPool(0.33)
  {
    clear();
  }

  // Same polygons and mapping, no dead flags, cells of its own.
  MePolygonSet(const MePolygonSet& other)
    : MeTopologyI<T>(other), MeCellSet<T>(other), MeBufferSurfaceCellSet<T>(other),
      m_firstNodeIdsOfCells(other.m_firstNodeIdsOfCells),
      m_numTriangles(other.m_numTriangles), m_trianglePool(0.33), m_numQuadrangles(other.m_numQuadrangles),
      m_quadranglePool(0.33), m_polygonPool(0.33)
  {
    finishEditing();
  }

  MePolygonSet* clone() const override { return new MePolygonSet(*this); }

  // Node ids of [first, last) plus offset; an empty sequence adds nothing.
  template <typename _Iterator>
  void addPolygon(_Iterator first, _Iterator last, const T& inputCellId, nodeid_t offset = 0)
  {
    if (appendPolygonNodes(first, last, offset) != 0)
      this->m_inputCellIndexArray.push_back(inputCellId);
  }
  void addPolygon(const ConstPolygonCell& cell, const T& inputCellId, nodeid_t offset)
  {
    addPolygon(cell.begin(), cell.end(), inputCellId, offset);
  }

  size_t getNumAddedPolygons() const { return m_firstNodeIdsOfCells.size() - 1; }
  void setAsDead(size_t cellId)
  {
    m_deadFlags.resize(getNumAddedPolygons(), false);
    m_deadFlags[cellId] = true;
  }
  bool hasDeadCells() const override { return !m_deadFlags.empty(); }
  bool isDead(size_t cellId) const override { return cellId < m_deadFlags.size() && m_deadFlags[cellId]; }

  size_t getNumCells() const override { return m_cells.size(); }
  const MeXSurfaceCell* getCell(size_t id) const override { return m_cells[id]; }
  MeSurfaceCell* getCell(size_t id) { return m_cells[id]; }

  void reserveCells(size_t n) override
  {
    MeTopologyI<T>::reserveCells(n);
    m_firstNodeIdsOfCells.reserve(n + 1);
    this->nodeIdsToGrow().reserve(4 * n);
  }

  iterator begin() { return iterator(*this, 0); }
  iterator end() { return iterator(*this, getNumAddedPolygons()); }
  const_iterator begin() const { return const_iterator(*this, 0); }
  const_iterator end() const { return const_iterator(*this, getNumAddedPolygons()); }

  // Releases the pools' memory.
  void clear() override
  {
    restart();
    m_trianglePool.free();
    m_quadranglePool.free();
    m_polygonPool.free();
  }
  // Keeps the pools' memory for the next filling.
  void startEditing() override
  {
    restart();
    m_trianglePool.reset();
    m_quadranglePool.reset();
    m_polygonPool.reset();
  }

  void finishEditing() override
  {
    const size_t n = getNumAddedPolygons();
    if (n == 0)
      return;
    m_trianglePool.increase(m_numTriangles);
    m_quadranglePool.increase(m_numQuadrangles);
    m_polygonPool.increase(n - m_numTriangles - m_numQuadrangles);
    m_cells.reserve(n);
    int* first = this->nodeIdsInPlace().data();
    for (size_t i = 0; i < n; ++i)
    {
      const size_t numNodes = numNodesOf(i);
      MeSurfaceCell* cell;
      if (numNodes == 3)
      {
        MeTriangleCell* triangle = &m_trianglePool.get();
        triangle->set(first);
        cell = triangle;
      }
      else if (numNodes == 4)
      {
        MeQuadrangleCell* quadrangle = &m_quadranglePool.get();
        quadrangle->set(first);
        cell = quadrangle;
      }
      else
      {
        MePolygonCell* polygon = &m_polygonPool.get();
        polygon->set(first, numNodes);
        cell = polygon;
      }
      m_cells.push_back(cell);
      first += numNodes + 1;
    }
  }

  // Appends other's living polygons, node ids shifted by this set's end node id; cells follow at
  // finishEditing.
  void append(const MePolygonSet& other)
  {
    reserveCells(this->capacity() + other.m_inputCellIndexArray.size());
    this->nodeIdsToGrow().reserve(this->nodeIds().size() + other.nodeIds().size());
    const auto offset = static_cast<nodeid_t>(this->m_endNodeId);
    const_iterator it = other.begin();
    for (size_t i = 0; it != other.end(); ++it, ++i)
      if (!other.isDead(i))
        addPolygon(*it, other.m_inputCellIndexArray[i], offset);
    if (hasDeadCells())
      m_deadFlags.resize(getNumAddedPolygons(), false);
    this->m_endNodeId += other.m_endNodeId;
    this->touch();
  }

protected:
  // Appends one polygon (nothing for an empty sequence) without its input cell; returns its node count.
  template <typename _Iterator>
  size_t appendPolygonNodes(_Iterator first, _Iterator last, nodeid_t offset)
  {
    std::vector<int>& ids = this->nodeIdsToGrow();
    size_t n = 0;
    for (; first != last; ++first, ++n)
      ids.push_back(static_cast<nodeid_t>(static_cast<nodeid_t>(*first) + offset));
    if (n == 0)
      return 0;
    m_numTriangles += n == 3;
    m_numQuadrangles += n == 4;
    ids.push_back(this->s_cellDelimiter);
    m_firstNodeIdsOfCells.push_back(static_cast<int>(ids.size()));
    return n;
  }

  template <typename, typename>
  friend class iterator_base;

  int* polygonStart(size_t i) { return this->nodeIdsInPlace().data() + m_firstNodeIdsOfCells[i]; }
  const int* polygonStart(size_t i) const { return this->nodeIds().data() + m_firstNodeIdsOfCells[i]; }
  size_t numNodesOf(size_t i) const { return size_t(m_firstNodeIdsOfCells[i + 1] - m_firstNodeIdsOfCells[i] - 1); }

private:
  void restart()
  {
    MeBufferCellSet<T>::clear();
    m_cells.clear();
    m_firstNodeIdsOfCells.assign(1, 0);
    m_numTriangles = 0;
    m_numQuadrangles = 0;
    m_deadFlags.clear();
  }

  std::vector<MeSurfaceCell*> m_cells;
  std::vector<int> m_firstNodeIdsOfCells;
  size_t m_numTriangles = 0;
  MxPool<MeTriangleCell> m_trianglePool;
  size_t m_numQuadrangles = 0;
  MxPool<MeQuadrangleCell> m_quadranglePool;
  MxPool<MePolygonCell> m_polygonPool;
  std::vector<bool> m_deadFlags;
};

// A polygon set over the cells of another extracted surface: its input cell ids are source cells, and
// the input cells are asked of the source.
class MePolygonSetFromXTopologyI : public MePolygonSet<size_t>, public MeTopologyIFromXTopology<MeXTopologyI>
{
public:
  explicit MePolygonSetFromXTopologyI(const MeXSurfaceTopologyExplicitI& source)
    : MeTopologyIFromXTopology<MeXTopologyI>(source)
  {
  }
};

#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>
#include <CelluraExtractorP/containers/MxCellFilterIjk.h>
#include <CelluraExtractorP/containers/MxDirectedBlockedRangeIjk.h>
#include <CelluraExtractorP/containers/MxIterator.h>
#include <CelluraExtractorP/containers/MxNonIndexedTopologyIjk.h>
#include <CelluraExtractorP/containers/MxTopology.h>
#include <CelluraExtractorP/utils/MxTripletIterator.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIjk.h>
#include <CelluraNexo/mesh/topology/MiHexahedronTopologyExplicitIjk.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

// How the cached range wraps a structured topology and fills one of its cached cells.
template <typename _Topology>
struct MxCachedTopologyTraits;

template <>
struct MxCachedTopologyTraits<MxNonIndexedTopologyIjk>
{
  using Wrapper = MxNonIndexedTopologyIjk;
  using CellType = MxNonIndexedTopologyIjk::CellType;
  static Wrapper wrap(const MxNonIndexedTopologyIjk& t) { return t; }
  static void set(CellType& cell, const MxTriplet& id, const Wrapper& w)
  {
    cell.set(id, static_cast<const MiGeometryHexahedronIjk&>(w));
  }
};

template <>
struct MxCachedTopologyTraits<MiHexahedronTopologyExplicitIjk>
{
  using Wrapper = MxTopology<MiHexahedronTopologyExplicitIjk>;
  using CellType = Wrapper::CellType;
  static Wrapper wrap(const MiHexahedronTopologyExplicitIjk& t) { return Wrapper(t, 0); }
  static void set(CellType& cell, const MxTriplet& id, const Wrapper& w)
  {
    cell.set(id, static_cast<const MiHexahedronTopologyExplicitIjk&>(w));
  }
};

// A splittable block of cells of a structured hexahedron mesh, walked in storage-layout order through a
// ring cache of two slices (no filter, no dead cells) or three (otherwise); the walk answers each cell's
// face neighbours from the ring. A range never split uses a plain cache over its block; split or reduced
// parts use an extended cache that also holds the layer of cells around the block. With forceNeighbor,
// neighbours the filter rejects are loaded on demand (the filter then only selects the walked cells).
// A range, its cache and its iterators belong to one thread at a time.
template <typename _Topology, typename _CellFilter, bool forceNeighbor>
class MxCachedCellBlockedRangeIjk : public MxBlockedRange<MxTriplet>
{
  using Traits = MxCachedTopologyTraits<_Topology>;
  using Wrapper = typename Traits::Wrapper;
  using StorageLayout = MiMeshIjk::StorageLayout;
  using BaseRange = MxBlockedRange<MxTriplet>;

public:
  using CellType = typename Traits::CellType;

  // A cache position and the index of the cell there.
  struct Position
  {
    size_t index = 0;
    MxTriplet id;
  };

  class CellCache
  {
  public:
    CellCache() = default;
    // Nothing of the source is copied: a copied range reloads.
    CellCache(const CellCache&) {}
    CellCache& operator=(const CellCache&) = delete;
    virtual ~CellCache() { clear(); }

    virtual CellCache* clone() const { return new CellCache(); }

    // Prepares the block given by start's bounds (start on its begin), loads the first slices and
    // returns the position of the first walkable cell.
    virtual const Position& initLoading(MxTripletIterator& start, const Wrapper& topo, const _CellFilter* filter,
                                        StorageLayout layout)
    {
      prepare(start, topo, filter, layout);
      return loadNext();
    }

    // Loads slices until one with walkable cells is current or the block ends.
    virtual const Position& loadNext()
    {
      assert(m_topology != nullptr && "m_topology != NULL");
      return loadWithTest();
    }

    CellType* operator[](size_t i) const { return m_element[i]; }

    // The cell at position i, which is cellId, loaded on demand unless dead.
    CellType* get(size_t i, const MxTriplet& cellId)
    {
      if (m_element[i] == nullptr && (!m_hasDeadCells || !m_topology->isDead(cellId)))
      {
        Traits::set(m_cells[i], cellId, *m_topology);
        m_element[i] = &m_cells[i];
      }
      return m_element[i];
    }

    bool hasValidIndex() const { return m_nextValidIndex < m_validIndex[m_currentSlice].size(); }
    size_t getNextValidIndex() { return m_validIndex[m_currentSlice][m_nextValidIndex++]; }
    const Position& getCurrentPosition() const { return m_firstValidPosition[m_currentSlice]; }
    const MxTriplet& getCurrentIdOf(size_t i) const { return m_ids[i]; }
    size_t size() const { return m_element.size(); }

    void dimensions(size_t& numSlices, size_t& sliceSize, size_t& lineSize) const
    {
      sliceSize = m_sliceRange.size();
      numSlices = sliceSize == 0 ? 0 : size() / sliceSize;
      lineSize = m_lineSize;
    }

    void clear()
    {
      m_topology = nullptr;
      m_filter = nullptr;
      m_hasDeadCells = false;
      m_lineSize = 0;
      m_element.clear();
      m_cells.clear();
      m_ids.clear();
      m_nextLoadIndex = 0;
      m_currentSlice = 0;
      m_firstValidPosition[0] = m_firstValidPosition[1] = Position();
    }

  protected:
    void prepare(MxTripletIterator& start, const Wrapper& topo, const _CellFilter* filter, StorageLayout layout)
    {
      const MiMesh::Dimension mainDim = MxTriplet::mainDimension(layout);
      m_end = start.getMaxRange();
      MxTriplet sliceEnd = m_end;
      sliceEnd[mainDim] = static_cast<MxTriplet::id_t>(MxTriplet(start)[mainDim] + 1);
      m_sliceRange = MxDirectedBlockedRangeIjk(MxTriplet(start), sliceEnd, layout,
                                               MxBlockedRangeIjk(MxTriplet(), topo.getNumCells(), MxTriplet(1)),
                                               MxTriplet(1));
      m_topology = &topo;
      m_hasDeadCells = topo.hasDeadCells();
      m_filter = filter;
      const size_t numSlices = (filter != nullptr || m_hasDeadCells) ? 3 : 2;
      const size_t cacheSize = numSlices * m_sliceRange.size();
      m_element.assign(cacheSize, nullptr);
      m_cells.assign(cacheSize, CellType());
      m_ids.assign(cacheSize, MxTriplet());
      for (std::vector<size_t>& list : m_validIndex)
      {
        list.clear();
        list.reserve(2 * m_sliceRange.size());
      }
      m_lineSize = start.getFirstLoopSize();
      m_currentSlice = 0;
      m_nextLoadIndex = 0;
      m_nextValidIndex = 0;
    }

    bool isFinished() const
    {
      const MiMesh::Dimension d = m_sliceRange.getMainDimension();
      return m_sliceRange.begin()[d] == m_end[d];
    }

    // The acceptance test is chosen once per load: none, filter, dead cells, or both.
    const Position& loadWithTest()
    {
      const Wrapper& topo = *m_topology;
      if (m_filter == nullptr && !m_hasDeadCells)
        return load([](const MxTriplet&, size_t) { return true; });
      if (m_filter == nullptr)
        return load([&topo](const MxTriplet& id, size_t) { return !topo.isDead(id); });
      const MxCellFilterIjk<_CellFilter> filter(*m_filter);
      if (!m_hasDeadCells)
        return load(filter);
      // A filter counting flat ids (the loaded-cell filter) marks what it accepts: ask it first.
      if (MxCellFilterIjk<_CellFilter>::template isTuple<size_t>())
        return load([&](const MxTriplet& id, size_t flat) { return filter(id, flat) && !topo.isDead(id); });
      return load([&](const MxTriplet& id, size_t flat) { return !topo.isDead(id) && filter(id, flat); });
    }

    template <typename _Test>
    const Position& load(const _Test& test)
    {
      const MiMesh::Dimension mainDim = m_sliceRange.getMainDimension();
      bool hitEnd = false;
      do
      {
        const size_t nextQueue = m_currentSlice;
        m_currentSlice = 1 - m_currentSlice;
        std::vector<size_t>& list = m_validIndex[nextQueue];
        list.clear();
        m_firstValidPosition[nextQueue].index = m_nextLoadIndex;
        m_firstValidPosition[nextQueue].id = m_sliceRange.begin();
        hitEnd = m_sliceRange.begin()[mainDim] == m_end[mainDim];
        if (!hitEnd)
        {
          loadSlice(test, list);
          m_sliceRange.moveInMainDirectionBy(1);
          if (m_nextLoadIndex == size())
            m_nextLoadIndex = 0;
          if (!list.empty())
          {
            m_firstValidPosition[nextQueue].index = list.front();
            m_firstValidPosition[nextQueue].id = m_ids[list.front()];
          }
        }
      } while (m_validIndex[m_currentSlice].empty() && !hitEnd);
      if (!m_validIndex[m_currentSlice].empty())
        m_nextValidIndex = 1;
      else
        m_currentSlice = 1 - m_currentSlice;
      return getCurrentPosition();
    }

    template <typename _Test>
    void loadSlice(const _Test& test, std::vector<size_t>& list)
    {
      // The slice after an extended block: its first position alone is listed, as the walk's end.
      if (m_extended && m_sliceRange.begin()[m_sliceRange.getMainDimension()] >=
                          m_actualRange.end()[m_sliceRange.getMainDimension()])
        list.push_back(m_nextLoadIndex);
      m_sliceRange.forEachFlatId([&](const MxTriplet& id, size_t flat) { loadCell(test, id, flat, list); });
    }

    template <typename _Test>
    void loadCell(const _Test& test, const MxTriplet& id, size_t flat, std::vector<size_t>& list)
    {
      const size_t p = m_nextLoadIndex++;
      m_ids[p] = id;
      m_element[p] = nullptr;
      if (!m_extended)
      {
        if (test(id, flat))
          setAndList(p, id, list);
      }
      else if (forceNeighbor)
      {
        // Neighbour cells are not asked: the loaded-cell filter marks what it accepts.
        if (m_actualRange.contains(id) && test(id, flat))
          setAndList(p, id, list);
      }
      else if (test(id, flat))
      {
        // The lower layer is only marked present; the upper layer is set but not walked.
        m_element[p] = &m_cells[p];
        if (m_actualRange.begin() <= id)
        {
          Traits::set(m_cells[p], id, *m_topology);
          if (id < m_actualRange.end())
            list.push_back(p);
        }
      }
    }

    void setAndList(size_t p, const MxTriplet& id, std::vector<size_t>& list)
    {
      Traits::set(m_cells[p], id, *m_topology);
      m_element[p] = &m_cells[p];
      list.push_back(p);
    }

    const Wrapper* m_topology = nullptr;
    bool m_hasDeadCells = false;
    const _CellFilter* m_filter = nullptr;
    std::vector<CellType*> m_element;
    std::vector<CellType> m_cells;
    std::vector<MxTriplet> m_ids;
    size_t m_lineSize = 0;
    size_t m_nextLoadIndex = 0;
    MxTriplet m_end;
    MxDirectedBlockedRangeIjk m_sliceRange;
    size_t m_currentSlice = 0;
    std::vector<size_t> m_validIndex[2];
    size_t m_nextValidIndex = 0;
    Position m_firstValidPosition[2];
    bool m_extended = false;
    MxBlockedRangeIjk m_actualRange;
  };

  // The cache of a part of a larger valid range: loads the block widened by one cell towards every
  // side inside the mesh (upper sides only when no cell can be missing) and walks the block alone.
  class ExtendedCellCache : public CellCache
  {
  public:
    ExtendedCellCache() { this->m_extended = true; }
    ExtendedCellCache(const ExtendedCellCache& c) : CellCache(c)
    {
      this->m_extended = true;
      this->m_actualRange = c.m_actualRange;
    }

    CellCache* clone() const override { return new ExtendedCellCache(*this); }

    const Position& initLoading(MxTripletIterator& start, const Wrapper& topo, const _CellFilter* filter,
                                StorageLayout layout) override
    {
      if (!(this->m_cells.empty() || this->isFinished()))
        return this->getCurrentPosition();
      this->m_actualRange = MxBlockedRangeIjk(start.getMinRange(), start.getMaxRange(), MxTriplet(1));
      std::unique_ptr<MxTripletIterator> loading(start.clone());
      const MxTriplet limit = topo.getNumCells();
      bool grownMin[3], grownMax[3];
      if (filter != nullptr || topo.hasDeadCells())
      {
        loading->extendRange(limit, grownMin, grownMax);
        start.extendInternalLoopsRange(limit, grownMin, grownMax);
      }
      else
      {
        loading->increaseMaxRange(limit, grownMax);
        start.increaseInternalLoopsMaxRange(limit, grownMax);
      }
      loading->begin();
      this->prepare(*loading, topo, filter, layout);
      return loadNext();
    }

    const Position& loadNext() override
    {
      assert(this->m_topology != nullptr && "this->m_topology != NULL");
      return this->loadWithTest();
    }
  };

  // The walk handed to clients: the current cell and its neighbours, from the range's shared cache.
  class iterator : public MxIterator<MxTriplet>
  {
  public:
    iterator() = default;
    iterator(const iterator& it) : MxIterator<MxTriplet>(it) { copyFields(it); }
    iterator& operator=(const iterator& it)
    {
      if (this != &it)
      {
        MxIterator<MxTriplet>::operator=(it);
        copyFields(it);
      }
      return *this;
    }
    ~iterator() = default;

    iterator& operator++()
    {
      if (m_cellCache->hasValidIndex())
      {
        m_currentIndex = m_cellCache->getNextValidIndex();
        *m_cellIndex = m_cellCache->getCurrentIdOf(m_currentIndex);
      }
      else
      {
        const Position& p = m_cellCache->loadNext();
        m_currentIndex = p.index;
        *m_cellIndex = p.id;
      }
      return *this;
    }

    // The current cell; it belongs to the cache and changes when its slice is reloaded.
    CellType* operator*() const { return (*m_cellCache)[m_currentIndex]; }
    const MxTriplet& getIndex() const { return *m_cellIndex; }

    bool isPreviousNeighbourAvailable(MiMesh::Dimension dim) const
    {
      const MxTriplet& id = getIndex();
      if (id[dim] <= m_validMin[dim])
        return false;
      const size_t n = wrap(m_currentIndex + m_backwardShift[dim]);
      if ((*m_cellCache)[n] != nullptr)
        return true;
      if (!forceNeighbor)
        return false;
      MxTriplet previous = id;
      --previous[dim];
      return !m_hasDeadCells || !m_topology->isDead(previous);
    }

    // The cell one step higher in dim, or null; nid receives its index whenever it lies in the valid range.
    CellType* getNextNeighbour(MiMesh::Dimension dim, MxTriplet& nid) const
    {
      const MxTriplet& id = getIndex();
      if (size_t(id[dim]) + 1 >= m_validMax[dim])
        return nullptr;
      const size_t n = wrap(m_currentIndex + m_shift[dim]);
      nid = id;
      ++nid[dim];
      if constexpr (forceNeighbor)
        return m_cellCache->get(n, nid);
      else
        return (*m_cellCache)[n];
    }

  protected:
    size_t wrap(size_t n) const { return n >= m_cellCache->size() ? n - m_cellCache->size() : n; }

    void copyFields(const iterator& it)
    {
      m_topology.reset(it.m_topology ? new Wrapper(*it.m_topology) : nullptr);
      m_validMin = it.m_validMin;
      m_validMax = it.m_validMax;
      m_filter = it.m_filter;
      m_cellCache = it.m_cellCache;
      std::copy(it.m_shift, it.m_shift + 3, m_shift);
      std::copy(it.m_backwardShift, it.m_backwardShift + 3, m_backwardShift);
      m_currentIndex = it.m_currentIndex;
      m_hasDeadCells = it.m_hasDeadCells;
    }

    std::unique_ptr<Wrapper> m_topology;
    MxTriplet m_validMin;
    MxTriplet m_validMax;
    const _CellFilter* m_filter = nullptr;
    CellCache* m_cellCache = nullptr;
    size_t m_shift[3] = {1, 1, 1};
    size_t m_backwardShift[3] = {0, 0, 0};
    size_t m_currentIndex = 0;
    bool m_hasDeadCells = false;
  };

  // The range's own walk: binds bounds, chooses the layout and loads the cache.
  class internal_iterator : public iterator
  {
  public:
    internal_iterator(const Wrapper& topo, const _CellFilter* cf, CellCache& cache, StorageLayout defaultLayout)
      : m_defaultStorageLayout(defaultLayout)
    {
      this->m_topology.reset(new Wrapper(topo));
      this->m_hasDeadCells = topo.hasDeadCells();
      this->m_filter = cf;
      this->m_cellCache = &cache;
      this->m_validMax = topo.getNumCells();
    }
    internal_iterator(const internal_iterator& it, CellCache& cache) : iterator(it), m_storageLayout(it.m_storageLayout)
    {
      m_defaultStorageLayout = it.m_defaultStorageLayout;
      rebind(cache);
    }
    internal_iterator(const internal_iterator& it, const _CellFilter* cf, CellCache& cache) : internal_iterator(it, cache)
    {
      this->m_filter = cf;
    }

    void setValidRange(const MxTriplet& rmin, const MxTriplet& rmax)
    {
      this->m_validMin = rmin;
      this->m_validMax = rmax;
    }

    void rebind(CellCache& cache)
    {
      this->m_cellCache = &cache;
      cache.clear();
      this->m_currentIndex = 0;
      m_initialized = false;
    }

    void set(const MxTriplet& beginRange, const MxTriplet& endRange)
    {
      m_initialized = false;
      StorageLayout layout = this->m_topology->getStorageLayout();
      if (this->m_filter != nullptr && MxCellFilterIjk<_CellFilter>::template isTuple<size_t>())
        layout = MxCellFilterIjk<_CellFilter>(*this->m_filter).getStorageLayout();
      if (layout == MiMeshIjk::LAYOUT_UNKNOWN)
        layout = m_defaultStorageLayout != MiMeshIjk::LAYOUT_UNKNOWN ? m_defaultStorageLayout
                                                                     : layoutFromExtents(endRange - beginRange);
      m_storageLayout = layout;
      MxIterator<MxTriplet>::set(beginRange, endRange, layout);
    }

    void init()
    {
      this->m_hasDeadCells = this->m_topology->hasDeadCells();
      if (this->m_cellIndex == nullptr)
        set(this->m_validMin, this->m_validMax);
      if (m_initialized)
        return;
      this->m_cellIndex->begin();
      this->m_currentIndex = 0;
      this->m_cellCache->initLoading(*this->m_cellIndex, *this->m_topology, this->m_filter, m_storageLayout);
      size_t numSlices, sliceSize, lineSize;
      this->m_cellCache->dimensions(numSlices, sliceSize, lineSize);
      std::fill(this->m_shift, this->m_shift + 3, size_t(1));
      this->m_shift[MxTriplet::dimension(m_storageLayout, 0)] = sliceSize;
      this->m_shift[MxTriplet::dimension(m_storageLayout, 1)] = lineSize;
      for (size_t d = 0; d < 3; ++d)
        this->m_backwardShift[d] = this->m_cellCache->size() - this->m_shift[d];
      m_initialized = true;
    }

    void moveAtBegin()
    {
      init();
      const Position& p = this->m_cellCache->getCurrentPosition();
      this->m_currentIndex = p.index;
      *this->m_cellIndex = p.id;
    }

    void moveAtEnd()
    {
      init();
      this->m_cellIndex->end();
    }

    StorageLayout getStorageLayout() const { return m_storageLayout; }

    // The largest extent outermost and the smallest innermost; ties to K, then I, first and to J second.
    static StorageLayout layoutFromExtents(const MxTriplet& d)
    {
      if (d.k() >= d.j() && d.k() >= d.i())
        return d.j() >= d.i() ? MiMeshIjk::LAYOUT_KJI : MiMeshIjk::LAYOUT_KIJ;
      if (d.i() >= d.j() && d.i() >= d.k())
        return d.j() >= d.k() ? MiMeshIjk::LAYOUT_IJK : MiMeshIjk::LAYOUT_IKJ;
      return d.k() >= d.i() ? MiMeshIjk::LAYOUT_JKI : MiMeshIjk::LAYOUT_JIK;
    }

  private:
    bool m_initialized = false;
    StorageLayout m_storageLayout = MiMeshIjk::LAYOUT_UNKNOWN;
    StorageLayout m_defaultStorageLayout = MiMeshIjk::LAYOUT_UNKNOWN;
  };

  // Every cell of the topology; the grain is at least 4 cells per dimension.
  MxCachedCellBlockedRangeIjk(const _Topology& topology, const _CellFilter* filter, size_t grainsize,
                              StorageLayout defaultLayout)
    : MxCachedCellBlockedRangeIjk(Wrapped(), Traits::wrap(topology), filter, grainsize, defaultLayout)
  {
  }

  // The block [rmin, rmax) clamped into the mesh, which is also the range in which neighbours exist.
  MxCachedCellBlockedRangeIjk(const MiHexahedronTopologyExplicitIjk& topology, MxTriplet rmin, MxTriplet rmax,
                              const MiCellFilterIjk* filter, size_t grainsize, StorageLayout defaultLayout)
    : MxCachedCellBlockedRangeIjk(Wrapped(), Traits::wrap(topology), filter, grainsize, defaultLayout)
  {
    BaseRange::reduce(rmin, rmax);
    m_iterator.setValidRange(BaseRange::begin(), BaseRange::end());
    m_iterator.set(BaseRange::begin(), BaseRange::end());
  }

  MxCachedCellBlockedRangeIjk(const MxCachedCellBlockedRangeIjk& r)
    : BaseRange(r), m_topology(r.m_topology), m_filter(r.m_filter), m_cellCache(r.m_cellCache->clone()),
      m_iterator(r.m_iterator, *m_cellCache), m_depth(r.m_depth)
  {
  }

  template <bool _Force = forceNeighbor, typename = std::enable_if_t<_Force>>
  MxCachedCellBlockedRangeIjk(const MxCachedCellBlockedRangeIjk& r, const _CellFilter* filter)
    : BaseRange(r), m_topology(r.m_topology), m_filter(filter), m_cellCache(r.m_cellCache->clone()),
      m_iterator(r.m_iterator, filter, *m_cellCache), m_depth(r.m_depth)
  {
  }

  // r keeps the lower half, this range the upper one; both then walk through extended caches.
  template <typename _Split, typename = std::enable_if_t<!std::is_pointer<_Split>::value>>
  MxCachedCellBlockedRangeIjk(MxCachedCellBlockedRangeIjk& r, _Split tag)
    : BaseRange(r, tag), m_topology(r.m_topology), m_filter(r.m_filter), m_cellCache(new ExtendedCellCache()),
      m_iterator(r.m_iterator, *m_cellCache), m_depth(++r.m_depth)
  {
    m_iterator.set(BaseRange::begin(), BaseRange::end());
    if (m_depth == 1)
    {
      r.m_cellCache.reset(new ExtendedCellCache());
      r.m_iterator.rebind(*r.m_cellCache);
    }
    r.m_iterator.set(r.BaseRange::begin(), r.BaseRange::end());
  }

  MxCachedCellBlockedRangeIjk& operator=(const MxCachedCellBlockedRangeIjk&) = delete;

  // The bounds only; the cache object stays.
  MxCachedCellBlockedRangeIjk& operator=(const MxBlockedRange<MxTriplet>& range)
  {
    BaseRange::operator=(range);
    m_iterator.set(BaseRange::begin(), BaseRange::end());
    return *this;
  }

  MxCachedCellBlockedRangeIjk& operator+=(const MxCachedCellBlockedRangeIjk& range)
  {
    BaseRange::operator+=(range);
    m_iterator.set(BaseRange::begin(), BaseRange::end());
    return *this;
  }

  // begin and end must lie within the block.
  void reduce(const MxTriplet& begin, const MxTriplet& end)
  {
    BaseRange::reduce(begin, end);
    m_iterator.set(begin, end);
    if (m_depth == 0)
    {
      m_cellCache.reset(new ExtendedCellCache());
      m_iterator.rebind(*m_cellCache);
    }
  }

  // The first walkable cell; loads the cache on the first walk of a binding.
  iterator begin() const
  {
    m_iterator.moveAtBegin();
    return m_iterator;
  }
  iterator end() const
  {
    m_iterator.moveAtEnd();
    return m_iterator;
  }

  MxTriplet blockBegin() const { return BaseRange::begin(); }
  MxTriplet blockEnd() const { return BaseRange::end(); }
  size_t getDepth() const { return m_depth; }
  // Number of cells the cache holds once loaded (0 before the first walk).
  size_t cacheCapacity() const { return m_cellCache->size(); }
  bool hasExtendedCache() const { return dynamic_cast<const ExtendedCellCache*>(m_cellCache.get()) != nullptr; }
  StorageLayout getStorageLayout() const { return m_iterator.getStorageLayout(); }

private:
  struct Wrapped
  {
  };
  MxCachedCellBlockedRangeIjk(Wrapped, const Wrapper& topology, const _CellFilter* filter, size_t grainsize,
                              StorageLayout defaultLayout)
    : BaseRange(MxTriplet(), topology.getNumCells(), MxTriplet(std::max<size_t>(4, grainsize))), m_topology(topology),
      m_filter(filter), m_cellCache(new CellCache()), m_iterator(topology, filter, *m_cellCache, defaultLayout)
  {
  }

  Wrapper m_topology;
  const _CellFilter* m_filter;
  std::unique_ptr<CellCache> m_cellCache;
  mutable internal_iterator m_iterator;
  size_t m_depth = 0;
};

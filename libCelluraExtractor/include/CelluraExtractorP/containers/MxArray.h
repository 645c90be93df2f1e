#pragma once

#include <CelluraExtractorP/containers/MxDirectedBlockedRangeIjk.h>
#include <CelluraExtractorP/containers/MxWElementBlockedRange.h>
#include <CelluraExtractorP/traits/MxTupleTraits.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

// Arrays of one value per cell or node, addressed as the mesh is: by (i, j, k) over one contiguous
// block in a storage layout, by flat id, or by (i, j). Each array owns its storage alone.
template <typename _Tuple, typename _DataT>
class MxArray;

// (i, j, k) array: the ni * nj * nk values in the flat-id order of the layout, with a row table so that
// access by (i, j, k) costs two look-ups and no multiplication. assign rebuilds the storage only when
// the extent or the layout changes; both it and release are virtual so that derived arrays take part.
template <typename _DataT>
class MxArray<MxTriplet, _DataT>
{
public:
  using Tuple = MxTriplet;
  using StorageLayout = MiMeshIjk::StorageLayout;
  using value_type = _DataT;

  template <typename _ArrayRef>
  class InternBlockedRange;
  using BlockedRange = InternBlockedRange<MxArray&>;

  MxArray(MxTriplet dim, StorageLayout layout) : m_dim(dim) { MxArray::assign(dim, _DataT(), layout); }
  MxArray(const MxArray&) = delete;
  MxArray& operator=(const MxArray&) = delete;
  virtual ~MxArray() { MxArray::release(); }

  // The unknown layout is stored as KJI.
  virtual void assign(MxTriplet dim, _DataT value, StorageLayout layout)
  {
    if (layout == MiMeshIjk::LAYOUT_UNKNOWN)
      layout = MiMeshIjk::LAYOUT_KJI;
    if (dim != m_dim || layout != m_storageLayout)
    {
      release();
      m_dim = dim;
      m_storageLayout = layout;
      m_orderedDim = MxTriplet::orderDimensions(m_dimLayout, layout, dim);
      if (dim != MxTriplet())
        allocate();
    }
    const size_t n = size();
    for (size_t id = 0; id < n; ++id)
      m_storage[id] = value;
  }

  virtual void release()
  {
    if (m_matrix != nullptr)
    {
      for (size_t d0 = 0; d0 < m_orderedDim[0]; ++d0)
        delete[] m_matrix[d0];
      delete[] m_matrix;
    }
    delete[] m_storage;
    m_matrix = nullptr;
    m_storage = nullptr;
    m_dim = MxTriplet();
    m_storageLayout = MiMeshIjk::LAYOUT_UNKNOWN;
    m_orderedDim = MbVec3ui(size_t(0));
  }

  const MxTriplet& dimension() const { return m_dim; }
  StorageLayout getStorageLayout() const { return m_storageLayout; }
  size_t size() const { return size_t(m_dim.i()) * size_t(m_dim.j()) * size_t(m_dim.k()); }
  bool empty() const { return size() == 0; }

  // The dimensions from the slowest to the fastest varying, and the extents in that order.
  const MiMesh::Dimension* getDimLayout() const { return m_dimLayout; }
  const MbVec3ui& getOrderedDim() const { return m_orderedDim; }

  _DataT& operator[](size_t flatId) { return m_storage[flatId]; }
  const _DataT& operator[](size_t flatId) const { return m_storage[flatId]; }
  _DataT& operator[](const MxTriplet& id) { return m_matrix[id[m_dimLayout[0]]][id[m_dimLayout[1]]][id[m_dimLayout[2]]]; }
  const _DataT& operator[](const MxTriplet& id) const
  {
    return m_matrix[id[m_dimLayout[0]]][id[m_dimLayout[1]]][id[m_dimLayout[2]]];
  }

private:
  // Left released if an allocation fails.
  void allocate()
  {
    const size_t o0 = m_orderedDim[0], o1 = m_orderedDim[1], o2 = m_orderedDim[2];
    try
    {
      m_storage = new _DataT[size()]();
      m_matrix = new _DataT**[o0]();
      size_t position = 0;
      for (size_t d0 = 0; d0 < o0; ++d0)
      {
        m_matrix[d0] = new _DataT*[o1];
        for (size_t d1 = 0; d1 < o1; ++d1, position += o2)
          m_matrix[d0][d1] = m_storage + position;
      }
    }
    catch (...)
    {
      release();
      throw;
    }
  }

  MxTriplet m_dim;
  _DataT*** m_matrix = nullptr;
  _DataT* m_storage = nullptr;
  StorageLayout m_storageLayout = MiMeshIjk::LAYOUT_UNKNOWN;
  MbVec3ui m_orderedDim = MbVec3ui(size_t(0));
  MiMesh::Dimension m_dimLayout[3] = {MiMesh::DIMENSION_K, MiMesh::DIMENSION_J, MiMesh::DIMENSION_I};
};

// A box of (i, j, k) indices over an array, split by TBB and the progress loops, whose forEach walks
// the box in the array's storage order. _ArrayRef is MxArray& (writable) or const MxArray& (read-only).
// The body gets one element per index: the index, its flat id, the value and its six face neighbours.
// The array is referenced, not owned.
template <typename _DataT>
template <typename _ArrayRef>
class MxArray<MxTriplet, _DataT>::InternBlockedRange : public MxDirectedBlockedRangeIjk
{
public:
  using Array = std::remove_reference_t<_ArrayRef>;
  using Reference = std::conditional_t<std::is_const<Array>::value, const _DataT&, _DataT&>;
  using MxDirectedBlockedRangeIjk::operator=;

  // The cursor of one traversal; the same object serves every index of the walk.
  class element
  {
  public:
    Reference operator*() { return m_array[m_flatId]; }
    const _DataT& operator*() const { return m_array[m_flatId]; }
    std::remove_reference_t<Reference>* operator->() { return &m_array[m_flatId]; }
    const _DataT* operator->() const { return &m_array[m_flatId]; }
    const MxTriplet& getIndex() const { return m_index; }
    size_t getFlatId() const { return m_flatId; }

    // Whether the array, not the box, has a neighbour in direction dir.
    bool isNeighbourAvailable(MxTriplet::Direction dir) const
    {
      return size_t(m_index[MxTriplet::dimension(dir)]) != m_dirLimits[dir];
    }

    // The neighbour's value; availability is not checked.
    Reference neighbour(MxTriplet::Direction dir) { return m_array[size_t(int64_t(m_flatId) + m_shifts[dir])]; }
    const _DataT& neighbour(MxTriplet::Direction dir) const { return m_array[size_t(int64_t(m_flatId) + m_shifts[dir])]; }

  private:
    friend class InternBlockedRange;

    explicit element(_ArrayRef array) : m_array(array)
    {
      MxTriplet::directionShifts(m_shifts, array.getStorageLayout(), array.dimension());
      const MxTriplet& n = array.dimension();
      for (MxTriplet::Direction dir : {MxTriplet::PREV_I, MxTriplet::PREV_J, MxTriplet::PREV_K})
        m_dirLimits[dir] = 0;
      // A count of 0 gives the all-ones limit, which no index reaches.
      m_dirLimits[MxTriplet::NEXT_I] = size_t(int64_t(n.i()) - 1);
      m_dirLimits[MxTriplet::NEXT_J] = size_t(int64_t(n.j()) - 1);
      m_dirLimits[MxTriplet::NEXT_K] = size_t(int64_t(n.k()) - 1);
    }

    MxTriplet m_index;
    size_t m_flatId = 0;
    int64_t m_shifts[6];
    size_t m_dirLimits[6];
    _ArrayRef m_array;
  };

  // The whole array.
  InternBlockedRange(_ArrayRef array, size_t grainsize)
    : MxDirectedBlockedRangeIjk(MxTriplet(), array.dimension(), array.getStorageLayout(), MxTriplet(grainsize)),
      m_array(array)
  {
  }

  InternBlockedRange(_ArrayRef array, MxTriplet begin, MxTriplet end, size_t grainsize)
    : MxDirectedBlockedRangeIjk(begin, end, array.getStorageLayout(), MxTriplet(grainsize)), m_array(array)
  {
  }

  InternBlockedRange(_ArrayRef array, MxBlockedRangeIjk box)
    : MxDirectedBlockedRangeIjk(box, array.getStorageLayout()), m_array(array)
  {
  }

  InternBlockedRange(const InternBlockedRange&) = default;

  template <typename _Split>
  InternBlockedRange(InternBlockedRange& r, _Split tag) : MxDirectedBlockedRangeIjk(r, tag), m_array(r.m_array)
  {
  }

  _ArrayRef getArray() const { return m_array; }

  template <typename _Function>
  void forEach(_Function& body) const
  {
    applyForEach<_Function&>(body);
  }
  template <typename _Function>
  void forEach(const _Function& body) const
  {
    applyForEach<const _Function&>(body);
  }

private:
  // Increasing flat id, the array's fastest dimension innermost; flat ids advance by additions. The
  // whole-array box is the same walk from flat id 0.
  template <typename _FunctionRef>
  void applyForEach(_FunctionRef body) const
  {
    element elt(m_array);
    const MiMesh::Dimension* dims = m_array.getDimLayout();
    const MbVec3ui& counts = m_array.getOrderedDim();
    MxTriplet::id_t& id0 = elt.m_index[dims[0]];
    MxTriplet::id_t& id1 = elt.m_index[dims[1]];
    MxTriplet::id_t& id2 = elt.m_index[dims[2]];
    const MxTriplet::id_t begin1 = m_begin[dims[1]], begin2 = m_begin[dims[2]];
    const MxTriplet::id_t end0 = m_end[dims[0]], end1 = m_end[dims[1]], end2 = m_end[dims[2]];
    const uint64_t shift0 = uint64_t(counts[1]) * counts[2];
    const uint64_t shift1 = counts[2];
    uint64_t f0 = m_begin[dims[0]] * shift0 + begin1 * shift1 + begin2;
    for (id0 = m_begin[dims[0]]; id0 < end0; ++id0, f0 += shift0)
    {
      uint64_t f1 = f0;
      for (id1 = begin1; id1 < end1; ++id1, f1 += shift1)
      {
        elt.m_flatId = f1;
        for (id2 = begin2; id2 < end2; ++id2, ++elt.m_flatId)
          body(elt);
      }
    }
  }

  _ArrayRef m_array;
};

// Flat array: a std::vector that speaks the (i, j, k) array's vocabulary, so that code written over the
// index type serves unstructured meshes too. The layout arguments are not used.
template <typename _DataT>
class MxArray<size_t, _DataT> : public std::vector<_DataT>
{
public:
  using Tuple = size_t;
  using StorageLayout = MxTupleTraits<size_t>::StorageLayout;
  static constexpr StorageLayout LAYOUT_UNKNOWN = StorageLayout::LAYOUT_UNKNOWN;
  using std::vector<_DataT>::assign;

  class BlockedRange;
  class ShiftAccessor;

  explicit MxArray(size_t n = 0, StorageLayout = LAYOUT_UNKNOWN) : std::vector<_DataT>(n) {}

  // One element per item of [first, last), converted (for flags: non-zero is true).
  template <typename _InputIterator, typename = typename std::iterator_traits<_InputIterator>::iterator_category>
  MxArray(_InputIterator first, _InputIterator last) : std::vector<_DataT>(first, last)
  {
  }

  virtual ~MxArray() = default;

  // Returns the memory, not only the elements.
  virtual void release() { std::vector<_DataT>().swap(*this); }
  virtual void assign(size_t n, _DataT value, StorageLayout) { std::vector<_DataT>::assign(n, value); }

  StorageLayout getStorageLayout() const { return LAYOUT_UNKNOWN; }
  size_t dimension() const { return this->size(); }
};

// The writable range over every element of a flat array.
template <typename _DataT>
class MxArray<size_t, _DataT>::BlockedRange : public MxWElementBlockedRange<MxArray<size_t, _DataT>>
{
public:
  using Base = MxWElementBlockedRange<MxArray<size_t, _DataT>>;

  BlockedRange(MxArray& array, size_t grainsize) : Base(array, 0, array.size(), grainsize) {}
  template <typename _Split>
  BlockedRange(BlockedRange& r, _Split tag) : Base(r, tag)
  {
  }
};

// Reads a flag array that holds the ids from beginId on with the ids of the whole set.
template <typename _DataT>
class MxArray<size_t, _DataT>::ShiftAccessor
{
public:
  ShiftAccessor(const MxArray& array, size_t beginId) : m_array(array), m_beginId(beginId) {}
  bool operator[](size_t id) const { return m_array[id - m_beginId] != _DataT(0); }

private:
  const MxArray& m_array;
  size_t m_beginId;
};

// (i, j) array over ni x nj values, i varying fastest; a plain copyable value.
template <typename _DataT>
class MxArray<MxDoublet, _DataT>
{
public:
  using Storage = std::vector<_DataT>;

  MxArray() = default;

  void assign(const MxDoublet& dim, const _DataT& value)
  {
    m_dim = dim;
    m_storage.assign(dim.i() * dim.j(), value);
  }

  const MxDoublet& dimension() const { return m_dim; }
  size_t size() const { return m_storage.size(); }
  bool empty() const { return m_storage.empty(); }
  size_t offset(const MxDoublet& id) const { return id.j() * m_dim.i() + id.i(); }
  _DataT& operator[](const MxDoublet& id) { return m_storage[offset(id)]; }
  const _DataT& operator[](const MxDoublet& id) const { return m_storage[offset(id)]; }

private:
  MxDoublet m_dim;
  Storage m_storage;
};

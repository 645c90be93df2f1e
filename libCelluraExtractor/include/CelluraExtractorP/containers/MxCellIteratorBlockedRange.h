#pragma once

#include <CelluraExtractorP/containers/MxCellBlockedRange.h>
#include <CelluraExtractorP/containers/MxIterator.h>

#include <cstddef>
#include <memory>

// A cell range over an explicit topology that is also walked with a forward iterator: begin() and end()
// give iterators over the range's cells in storage-layout order that skip dead cells and cells the
// filter rejects. Which of the two tests apply is fixed once, in a move policy, when the range's own
// iterator is built; copies and split pieces inherit it. The inherited forEach decides at every call.
template <typename _TopologyT>
class MxCellIteratorBlockedRange
  : public MxCellBlockedRange<_TopologyT, typename MxTopology<_TopologyT>::FilterType>
{
public:
  using CellFilterType = typename MxTopology<_TopologyT>::FilterType;
  using Base = MxCellBlockedRange<_TopologyT, CellFilterType>;
  using Tuple = typename Base::Tuple;
  using CellType = typename Base::CellType;
  using Topology = MxTopology<_TopologyT>;

  class move;

  class iterator : public MxIterator<Tuple>
  {
  public:
    iterator() = default;
    iterator(const iterator& it) : MxIterator<Tuple>() { *this = it; }
    virtual ~iterator() = default;

    // An independent copy: own index, own accessor (and cell object), own policy bound to itself.
    iterator& operator=(const iterator& it)
    {
      if (this != &it)
      {
        MxIterator<Tuple>::operator=(it);
        m_topology.reset(it.m_topology ? new Topology(*it.m_topology) : nullptr);
        m_move.reset(it.m_move ? it.m_move->clone(*this) : nullptr);
      }
      return *this;
    }

    iterator& operator++()
    {
      m_move->forward();
      return *this;
    }
    const CellType& operator*() const { return (*m_topology)[getIndex()]; }
    Tuple getIndex() const { return this->currentIndex(); }

  protected:
    friend class move;
    std::unique_ptr<Topology> m_topology;
    std::unique_ptr<move> m_move;
  };

  // Stepping policies: move tests nothing, dmove skips dead cells, fmove rejected ones, fdmove both
  // (the filter first, isDead only for accepted cells).
  class move
  {
  public:
    explicit move(iterator& it) : m_it(it) {}
    virtual ~move() = default;
    // One step, not checked against the end.
    virtual void forward() { step(); }
    virtual void begin() { m_it.moveToFirst(); }
    virtual move* clone(iterator& it) const { return new move(it); }

  protected:
    void step() { ++*m_it.m_cellIndex; }
    bool atEnd() const { return m_it.isAtEnd(); }
    bool dead() const { return m_it.m_topology->isDead(m_it.getIndex()); }
    iterator& m_it;
  };

  class dmove : public move
  {
  public:
    explicit dmove(iterator& it) : move(it) {}
    void forward() override
    {
      this->step();
      skip();
    }
    void begin() override
    {
      move::begin();
      skip();
    }
    move* clone(iterator& it) const override { return new dmove(it); }

  private:
    void skip()
    {
      while (!this->atEnd() && this->dead())
        this->step();
    }
  };

  class fmove : public move
  {
  public:
    fmove(iterator& it, const CellFilterType& filter) : move(it), m_filter(filter) {}
    fmove(const fmove& other, iterator& it) : move(it), m_filter(other.m_filter) {}
    void forward() override
    {
      this->step();
      skip();
    }
    void begin() override
    {
      move::begin();
      skip();
    }
    move* clone(iterator& it) const override { return new fmove(*this, it); }

  protected:
    virtual bool skipped() const { return !m_filter.acceptCell(this->m_it.getIndex()); }
    void skip()
    {
      while (!this->atEnd() && skipped())
        this->step();
    }
    MxCellFilter<CellFilterType> m_filter;
  };

  class fdmove : public fmove
  {
  public:
    fdmove(iterator& it, const CellFilterType& filter) : fmove(it, filter) {}
    fdmove(const fdmove& other, iterator& it) : fmove(other, it) {}
    move* clone(iterator& it) const override { return new fdmove(*this, it); }

  protected:
    bool skipped() const override { return fmove::skipped() || this->dead(); }
  };

  // The range's own cursor.
  class internal_iterator : public iterator
  {
  public:
    internal_iterator(const Topology& topology, const CellFilterType* filter)
    {
      this->m_topology.reset(new Topology(topology));
      const bool dead = this->m_topology->hasDeadCells();
      if (filter == nullptr)
        this->m_move.reset(dead ? new dmove(*this) : new move(*this));
      else
        this->m_move.reset(dead ? static_cast<move*>(new fdmove(*this, *filter)) : new fmove(*this, *filter));
      set(Tuple(), this->m_topology->getNumCells());
    }
    internal_iterator(const internal_iterator& it) : iterator(it) {}

    void set(const Tuple& begin, const Tuple& end) { MxIterator<Tuple>::set(begin, end, this->m_topology->getStorageLayout()); }
    void moveAtBegin() { this->m_move->begin(); }
    void moveAtEnd() { this->moveToEnd(); }
  };

  MxCellIteratorBlockedRange(Topology topology, const CellFilterType* filter, size_t grainsize)
    : Base(topology, filter, grainsize), m_iterator(topology, filter)
  {
    m_iterator.set(this->m_begin, this->m_end);
  }

  MxCellIteratorBlockedRange(Topology topology, Tuple begin, Tuple end, const CellFilterType* filter, size_t grainsize)
    : Base(topology, begin, end, filter, grainsize), m_iterator(topology, filter)
  {
    m_iterator.set(this->m_begin, this->m_end);
  }

  MxCellIteratorBlockedRange(const MxCellIteratorBlockedRange& r) : Base(r), m_iterator(r.m_iterator)
  {
    m_iterator.set(this->m_begin, this->m_end);
  }

  // Both pieces' cursors cover exactly their own piece; the new one keeps r's policy kind.
  template <typename _Split>
  MxCellIteratorBlockedRange(MxCellIteratorBlockedRange& r, _Split) : Base(r, true), m_iterator(r.m_iterator)
  {
    m_iterator.set(this->m_begin, this->m_end);
    r.m_iterator.set(r.m_begin, r.m_end);
  }

  ~MxCellIteratorBlockedRange() override = default;

  // Both move the range's own cursor: one range is walked by one thread at a time.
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

private:
  mutable internal_iterator m_iterator;
};

#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>

#include <oneapi/tbb/blocked_range.h>

#include <atomic>
#include <cstddef>
#include <list>

// Runs a per-cell action over an (i, j, k) range so that no two threads ever work at the same time on
// cells that touch: each block is first processed without the layers it shares with other blocks (its
// apply range); when two neighbouring finished regions meet, the slab between them, two cells thick,
// is processed as a junction and the regions merge. Every cell of a complete run is processed once.
//
// The action provides a nested BlockedRange (the block type, an (i, j, k) blocked range with reduce,
// operator+= and assignment from a plain box), copy and TBB split construction, a call on a block, a
// call on a junction with its dimension, and join.
template <typename _ActionT>
class MxNonAdjacentRangeIjkAction
{
public:
  using Block = typename _ActionT::BlockedRange;

  // The block type with a grain size of at least 5 cells: blocks are cut only along dimensions of at
  // least 10 cells, so each keeps at least 3 layers besides the two it gives to junctions.
  class BlockedRange : public Block
  {
  public:
    static constexpr size_t s_minGrainsize = 5;

    explicit BlockedRange(const Block& block) : Block(block) { raiseGrainsize(); }
    BlockedRange(const BlockedRange&) = default;
    template <typename _Split>
    BlockedRange(BlockedRange& range, _Split tag) : Block(range, tag)
    {
    }
    BlockedRange& operator=(const MxBlockedRange<MxTriplet>& box)
    {
      Block::operator=(box);
      raiseGrainsize();
      return *this;
    }

  private:
    void raiseGrainsize() { this->m_grainsize = MxTriplet::max(this->m_grainsize, MxTriplet(s_minGrainsize)); }
  };

  MxNonAdjacentRangeIjkAction(_ActionT action, MxBlockedRange<MxTriplet> globalActionRange)
    : m_globalActionBegin(globalActionRange.begin()), m_globalActionEnd(globalActionRange.end()), m_action(action)
  {
  }

  MxNonAdjacentRangeIjkAction(const MxNonAdjacentRangeIjkAction& other)
    : m_globalActionBegin(other.m_globalActionBegin), m_globalActionEnd(other.m_globalActionEnd),
      m_level(other.m_level.load()), m_action(other.m_action), m_visitedRanges(other.m_visitedRanges)
  {
  }

  // Thieves may split one body from several threads at once, so the level is counted atomically.
  MxNonAdjacentRangeIjkAction(MxNonAdjacentRangeIjkAction& other, tbb::split tag)
    : m_globalActionBegin(other.m_globalActionBegin), m_globalActionEnd(other.m_globalActionEnd),
      m_level(++other.m_level), m_action(other.m_action, tag)
  {
  }

  // One block: its apply range, then the junctions it completes.
  void operator()(const Block& range)
  {
    // The bounds of the block (a cached range's own begin and end are its walk).
    const MxBlockedRange<MxTriplet>& box = range;
    MxTriplet b = box.begin(), e = box.end();
    for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
    {
      if (e[d] < m_globalActionEnd[d])
        e.move(d, -1);
      else
        e[d] = m_globalActionEnd[d];
      if (b[d] > m_globalActionBegin[d])
        b.move(d, 1);
      else
        b[d] = m_globalActionBegin[d];
    }
    Block apply(range);
    apply.reduce(b, e);
    m_action(apply);
    std::list<Block> ranges{apply};
    join(ranges);
  }

  void join(MxNonAdjacentRangeIjkAction& rhs)
  {
    join(rhs.m_visitedRanges);
    --m_level;
    m_action.join(rhs.m_action);
  }

  // Merges finished regions, processing each junction that two of them complete; ranges is consumed.
  void join(std::list<Block>& ranges)
  {
    while (!ranges.empty())
    {
      const Block& front = ranges.front();
      bool merged = false;
      for (auto visited = m_visitedRanges.begin(); visited != m_visitedRanges.end(); ++visited)
      {
        const auto aligned = visited->alignedWith(front, 2);
        if (aligned.first == MxTriplet::UNDEFINED_DIM)
          continue;
        Block junction(front);
        junction = aligned.second;
        m_action(junction, aligned.first);
        *visited += front;
        ranges.push_back(*visited);
        m_visitedRanges.erase(visited);
        merged = true;
        break;
      }
      if (!merged)
        m_visitedRanges.push_back(front);
      ranges.pop_front();
    }
  }

  size_t getLevel() const { return m_level; }
  const std::list<Block>& getVisitedRanges() const { return m_visitedRanges; }
  _ActionT& getAction() { return m_action; }

private:
  const MxTriplet m_globalActionBegin;
  const MxTriplet m_globalActionEnd;
  std::atomic<size_t> m_level{0};
  _ActionT m_action;
  std::list<Block> m_visitedRanges;
};

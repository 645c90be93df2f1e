#pragma once

#include <CelluraExtractorP/extractors/MxProgressLoop.h>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_reduce.h>
#include <oneapi/tbb/partitioner.h>

// The parallel kinds: the pieces, progress and cancellation of MxProgressLoop, each piece divided by
// TBB among its threads. A cancellation takes effect after the running piece; no piece is abandoned.
// Each loop object keeps its own affinity partitioner, so that loops of the same type running at the
// same time on different threads never share one, and repeated runs replay their thread affinity.

// Reduction: split copies of the body work on subranges and are joined into the body on their left.
template <typename _ActionT>
class MxProgressParallelReduceLoop : public MxProgressLoop<_ActionT>
{
public:
  using BlockedRange = typename MxProgressLoop<_ActionT>::BlockedRange;
  using MxProgressLoop<_ActionT>::MxProgressLoop;

private:
  void apply(const BlockedRange& range, _ActionT& action) override
  {
    tbb::parallel_reduce(range, action, m_partitioner);
  }

  tbb::affinity_partitioner m_partitioner;
};

// A const body whose calls write disjoint parts of a shared output.
template <typename _ActionT>
class MxProgressParallelForLoop : public MxConstProgressLoop<_ActionT>
{
public:
  using BlockedRange = typename MxConstProgressLoop<_ActionT>::BlockedRange;
  using MxConstProgressLoop<_ActionT>::MxConstProgressLoop;

private:
  void apply(const BlockedRange& range, const _ActionT& action) override
  {
    tbb::parallel_for(range, action, m_partitioner);
  }

  tbb::affinity_partitioner m_partitioner;
};

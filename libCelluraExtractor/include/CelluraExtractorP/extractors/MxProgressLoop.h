#pragma once

#include <CelluraExtractorP/extractors/MxExtractor.h>

#include <algorithm>
#include <cstddef>

// Runs a body over a range in pieces, reporting each finished piece to the extractor's progress and
// stopping at the next piece boundary once the extraction is cancelled. The range type is the body's
// nested BlockedRange. Pieces are halves of halves, visited depth first (lower part first), split
// only while larger than the step period asks for and never below 6,000,000 elements. Without an
// extractor the body runs once over the whole range. The sequential kind runs each piece on the
// calling thread and never copies the body; the parallel kinds hand each piece to TBB.
template <typename _ActionT>
class MxProgressLoop
{
public:
  using BlockedRange = typename _ActionT::BlockedRange;

  explicit MxProgressLoop(MxExtractor& extractor) : m_extractor(&extractor) {}
  explicit MxProgressLoop(MxExtractor* extractor) : m_extractor(extractor) {}
  virtual ~MxProgressLoop() = default;

  // True when every element went to the body, false when the extraction was cancelled.
  bool run(const BlockedRange& range, _ActionT& action)
  {
    if (m_extractor == nullptr)
    {
      apply(range, action);
      return true;
    }
    const auto stepped = static_cast<size_t>(double(range.size()) * m_extractor->stepPeriod());
    const size_t minRangeSize = std::max(stepped, s_minPieceSize);
    BlockedRange rangeCopy(range);
    return splitAndRun(rangeCopy, action, minRangeSize);
  }

  static constexpr size_t s_minPieceSize = 6000000;

private:
  bool splitAndRun(BlockedRange& range, _ActionT& action, size_t minRangeSize)
  {
    if (m_extractor->isCancelled())
      return false;
    if (minRangeSize < range.size() && range.is_divisible())
    {
      BlockedRange rightRange(range, 1);
      const bool left = splitAndRun(range, action, minRangeSize);
      const bool right = splitAndRun(rightRange, action, minRangeSize);
      return left && right;
    }
    apply(range, action);
    return m_extractor->endStep(range.size());
  }

  // One piece.
  virtual void apply(const BlockedRange& range, _ActionT& action) { action(range); }

  MxExtractor* m_extractor;
};

// The loop over a const body: the base of the sequential and parallel loops of const bodies.
template <typename _ActionT>
class MxConstProgressLoop : public MxProgressLoop<const _ActionT>
{
public:
  explicit MxConstProgressLoop(MxExtractor& extractor) : MxProgressLoop<const _ActionT>(extractor) {}
};

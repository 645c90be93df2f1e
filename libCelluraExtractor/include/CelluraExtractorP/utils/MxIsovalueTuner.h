#pragma once

#include <CelluraExtractorP/containers/MxDataBlockedRange.h>
#include <CelluraExtractorP/extractors/MxProgressParallelLoop.h>

#include <oneapi/tbb/blocked_range.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>

// Moves an isovalue off the node values: when some node value equals it exactly, the tuned value lies a
// small fraction of the distance to the nearest other value away, so every node is strictly on one
// side. A value that no finite step can move (an infinite isovalue, or one pushed past the largest
// double) is returned as it is.
class MxIsovalueTuner
{
public:
  // Counts the values equal to the isovalue and keeps the largest value.
  class CountEqualValues
  {
  public:
    explicit CountEqualValues(double isovalue) : m_isovalue(isovalue) {}
    template <typename _Index>
    void operator()(double value, const _Index&)
    {
      if (value == m_isovalue)
        ++numEqualValues;
      if (value > maxValueInRange)
        maxValueInRange = value;
    }

    size_t numEqualValues = 0;
    double maxValueInRange = std::numeric_limits<double>::lowest();

  private:
    double m_isovalue;
  };

  // Reduction body: the smallest distance from tunedIsoValue to a value of the range larger than min1.
  template <typename _DataRangeT>
  class FindSmallestDelta
  {
  public:
    using BlockedRange = _DataRangeT;

    explicit FindSmallestDelta(double isovalue) : tunedIsoValue(isovalue) {}
    FindSmallestDelta(FindSmallestDelta& other, tbb::split)
      : tunedIsoValue(other.tunedIsoValue), min1(other.min1), min2(other.min2)
    {
    }

    void operator()(const _DataRangeT& range) { range.forEach(*this); }
    template <typename _Index>
    void operator()(double value, const _Index&)
    {
      const double deltav = std::abs(value - tunedIsoValue);
      if (deltav > min1 && deltav < min2)
        min2 = deltav;
    }
    void join(const FindSmallestDelta& other)
    {
      if (other.min2 < min2)
        min2 = other.min2;
    }

    double tunedIsoValue;
    double min1 = 0;
    double min2 = 0;
  };

  // The tuning passes, with an extractor's progress and cancellation (sequential or parallel), or
  // sequential on their own.
  template <typename _DataRangeT>
  class Tool
  {
  public:
    using Finder = FindSmallestDelta<_DataRangeT>;

    Tool(MxExtractor& extractor, bool parallel)
      : m_deltaFinderLoop(parallel ? new MxProgressParallelReduceLoop<Finder>(extractor)
                                   : new MxProgressLoop<Finder>(extractor))
    {
    }
    Tool() : m_deltaFinderLoop(new MxProgressLoop<Finder>(static_cast<MxExtractor*>(nullptr))) {}

    double tune(double isovalue, const _DataRangeT& range, double maxValueInRange) const
    {
      Finder findDelta(isovalue);
      const double sign = isovalue == maxValueInRange ? -1.0 : 1.0;
      for (;;)
      {
        findDelta.min1 = findDelta.min2;
        findDelta.tunedIsoValue += findDelta.min1;
        const double oldIsoValue = findDelta.tunedIsoValue;
        if (!std::isfinite(oldIsoValue))
          return oldIsoValue;
        findDelta.min2 = std::numeric_limits<double>::max();
        const bool finished = m_deltaFinderLoop->run(range, findDelta);
        double percent = 0.01;
        findDelta.tunedIsoValue += sign * (findDelta.min2 * percent);
        while (findDelta.tunedIsoValue == oldIsoValue && percent < 0.1)
        {
          percent += 0.01;
          findDelta.tunedIsoValue += sign * (findDelta.min2 * percent);
        }
        if (findDelta.tunedIsoValue != oldIsoValue || !finished)
          return findDelta.tunedIsoValue;
      }
    }

  private:
    std::unique_ptr<MxProgressLoop<Finder>> m_deltaFinderLoop;
  };

  // Over the node ids [beginId, endId) of a data set.
  static double tune(double isovalue, const MiDataSetI<double>& dataset, size_t beginId, size_t endId)
  {
    return tune(isovalue, MxDataBlockedRange<MiDataSetI<double>>(dataset, beginId, endId, 1));
  }

  template <typename _DataRangeT>
  static double tune(double isovalue, const _DataRangeT& range)
  {
    CountEqualValues count(isovalue);
    range.forEach(count);
    if (count.numEqualValues == 0)
      return isovalue;
    return Tool<_DataRangeT>().tune(isovalue, range, count.maxValueInRange);
  }
};

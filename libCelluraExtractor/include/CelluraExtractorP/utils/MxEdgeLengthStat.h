#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

// One-pass mean.
template <typename _T>
class MxMean
{
public:
  void init()
  {
    m_numValue = 0;
    m_sum = _T();
  }
  void push(const _T& value)
  {
    ++m_numValue;
    m_sum += value;
  }
  size_t size() const { return m_numValue; }
  _T value() const { return m_numValue == 0 ? _T() : m_sum / _T(m_numValue); }

private:
  size_t m_numValue = 0;
  _T m_sum = _T();
};

// One-pass mean and variance (Welford); m_oldVar is the sum of squared deviations.
template <typename _T>
class MxRunningGaussian
{
public:
  void init() { m_numValue = 0; }
  void push(const _T& x)
  {
    ++m_numValue;
    if (m_numValue == 1)
    {
      m_oldMean = m_newMean = x;
      m_oldVar = _T();
      return;
    }
    m_newMean = m_oldMean + (x - m_oldMean) / _T(m_numValue);
    m_newVar = m_oldVar + (x - m_oldMean) * (x - m_newMean);
    m_oldMean = m_newMean;
    m_oldVar = m_newVar;
  }
  size_t size() const { return m_numValue; }
  _T mean() const { return m_numValue == 0 ? _T() : m_oldMean; }
  _T sumOfSquaredDeviations() const { return m_numValue == 0 ? _T() : m_oldVar; }
  // Divided by n - 1 for a sample, by n for the whole population.
  _T variance(bool sample) const
  {
    const size_t divisor = sample ? m_numValue - 1 : m_numValue;
    return m_numValue == 0 || divisor == 0 ? _T() : m_oldVar / _T(divisor);
  }
  _T standardDeviation(bool sample) const { return std::sqrt(variance(sample)); }

private:
  size_t m_numValue = 0;
  _T m_oldMean = _T(), m_newMean = _T(), m_oldVar = _T(), m_newVar = _T();
};

// Edge-length statistics of extracted meshes: which cells to sample, and the accumulators fed with
// startCell, one push per edge, finishCell.
class MxEdgeLengthStat
{
public:
  static constexpr double s_samplingTable[2][2] = {{10000, 2}, {1000000, 100}};
  static constexpr double s_ratio = (100.0 - 2.0) / (1000000.0 - 10000.0);

  // Every samplingStep-th cell is examined.
  static size_t samplingStep(size_t numCells)
  {
    const double n = double(numCells);
    if (n >= s_samplingTable[1][0])
      return size_t(s_samplingTable[1][1]);
    if (n > s_samplingTable[0][0])
      return size_t(s_samplingTable[0][1] + (n - s_samplingTable[0][0]) * s_ratio);
    return size_t(s_samplingTable[0][1]);
  }

  // Positive lengths only.
  class MinMaxLength
  {
  public:
    void startCell() {}
    void push(double edgeLength)
    {
      if (edgeLength > 0)
      {
        min = std::min(min, edgeLength);
        max = std::max(max, edgeLength);
      }
    }
    void finishCell() {}
    double min = std::numeric_limits<double>::max();
    double max = 0;
  };

  // The mean of each cell's shortest edge.
  class Shortest
  {
  public:
    void startCell() { m_minLength = std::numeric_limits<double>::max(); }
    void push(double edgeLength) { m_minLength = std::min(m_minLength, edgeLength); }
    void finishCell()
    {
      if (m_minLength > 0)
        mean.push(m_minLength);
    }
    MxMean<double> mean;

  private:
    double m_minLength = std::numeric_limits<double>::max();
  };

  // Mean and deviation of the positive lengths.
  class Gaussian
  {
  public:
    void startCell() {}
    void push(double edgeLength)
    {
      if (edgeLength > 0)
        m_distribution.push(edgeLength);
    }
    void finishCell() {}
    double mean() const { return m_distribution.mean(); }
    double std() const { return m_distribution.standardDeviation(false); }

  private:
    MxRunningGaussian<double> m_distribution;
  };
};

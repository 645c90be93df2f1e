#pragma once

#include <CelluraExtractorP/extrmesh/MeDataSetComparator.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetBase.h>

#include <cmath>
#include <memory>
#include <string>

namespace meStatistics
{
inline double squareRoot(double v)
{
  return std::sqrt(v);
}
inline MbVec3<double> squareRoot(const MbVec3<double>& v)
{
  return sqrt(v);
}
} // namespace meStatistics

// Numeric extracted sets (double, MbVec3<double>): lazily computed minimum, maximum, mean and
// standard deviation, invalidated by touch; the values shown as a buffer object without a copy.
template <typename _returnT, typename _dataT>
class MeXtractedDataSet : public MeXtractedDataSetBase<_returnT, _dataT>
{
public:
  using Base = MeXtractedDataSetBase<_returnT, _dataT>;

  MeXtractedDataSet(const std::string& name, MiDataSet::DataBinding binding) : Base(name, binding) {}
  // Statistics and their flags are copied; the buffer is the copy's own.
  MeXtractedDataSet(const MeXtractedDataSet& other)
    : Base(other), m_min(other.m_min), m_max(other.m_max), m_mean(other.m_mean), m_var(other.m_var),
      m_minmaxUptoDate(other.m_minmaxUptoDate), m_meanvarUptoDate(other.m_meanvarUptoDate)
  {
  }

  _returnT getMin() const override
  {
    updateMinMax();
    return m_min;
  }
  _returnT getMax() const override
  {
    updateMinMax();
    return m_max;
  }
  _returnT getMean() const override
  {
    updateMeanVar();
    return m_mean;
  }
  _returnT getStandardDeviation() const override
  {
    updateMeanVar();
    return meStatistics::squareRoot(m_var);
  }

  // A buffer over the current values (null pointer and no elements when there are none). It keeps
  // those values alive while referenced: the set may be resized or cleared meanwhile. The set keeps
  // a reference to the last buffer it handed out.
  const SoBufferObject* getBuffer() const override { return this->valuesBuffer(); }

  void touch() override
  {
    Base::touch();
    m_minmaxUptoDate = false;
    m_meanvarUptoDate = false;
  }

  // A buffer handed out before now shows nothing.
  void clear() override { Base::clear(); }

  virtual void updateMinMax() const
  {
    if (m_minmaxUptoDate)
      return;
    if (this->values().empty())
      m_min = m_max = _dataT();
    else
    {
      MeDataComparator<_dataT> compare(m_min, m_max);
      for (const _dataT& v : this->values())
        compare(v);
    }
    m_minmaxUptoDate = true;
  }

  // Population variance, component by component for vectors.
  void updateMeanVar() const
  {
    if (m_meanvarUptoDate)
      return;
    m_mean = m_var = _dataT();
    const std::vector<_dataT>& values = this->values();
    if (!values.empty())
    {
      _dataT sum = _dataT(), squares = _dataT();
      for (const _dataT& v : values)
      {
        sum = sum + v;
        squares = squares + v * v;
      }
      const double n = double(values.size());
      m_mean = sum / n;
      m_var = (squares - m_mean * sum) / n;
    }
    m_meanvarUptoDate = true;
  }

  std::ostream& toStream(std::ostream& s) const override
  {
    s << "# dataset name" << std::endl;
    s << this->getName() << std::endl;
    minMaxToStream(s);
    return this->valuesToStream(s);
  }

  std::ostream& minMaxToStream(std::ostream& s) const
  {
    if (this->values().empty())
      return s;
    writeMinMax(s, getMin(), getMax());
    return s;
  }

private:
  static void writeMinMax(std::ostream& s, double min, double max)
  {
    s << "# min " << std::endl << min << std::endl;
    s << "# max " << std::endl << max << std::endl;
  }
  static void writeMinMax(std::ostream& s, const MbVec3<double>& min, const MbVec3<double>& max)
  {
    s << "# min length " << std::endl << min.length() << std::endl;
    s << "# max length" << std::endl << max.length() << std::endl;
  }

  mutable _dataT m_min = _dataT();
  mutable _dataT m_max = _dataT();
  mutable _dataT m_mean = _dataT();
  mutable _dataT m_var = _dataT();
  mutable bool m_minmaxUptoDate = false;
  mutable bool m_meanvarUptoDate = false;
};

// String sets: no statistics, no buffer.
template <>
class MeXtractedDataSet<std::string, std::string> : public MeXtractedDataSetBase<std::string, std::string>
{
public:
  using MeXtractedDataSetBase::MeXtractedDataSetBase;
};

#pragma once

#include <CelluraExtractorP/containers/MxSharedVector.h>
#include <CelluraExtractorP/extrmesh/MeXDataSet.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// What every extracted data set holds: the name and binding of the input set it mirrors, its own
// time stamp, the (topology, input set) stamps its values were computed from, and the values, in an
// array that a buffer handed out keeps alive across later resizes (MxSharedVector).
template <typename _returnT, typename _dataT>
class MeXtractedDataSetBase : public virtual MeXDataSet<_returnT>
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  MeXtractedDataSetBase(const std::string& name, MiDataSet::DataBinding binding)
    : m_name(name), m_binding(binding), m_timeStamp(MxTimeStamp::getTimeStamp())
  {
  }

  // The values are copied; the stamps too.
  MeXtractedDataSetBase(const MeXtractedDataSetBase& other) = default;
  MeXtractedDataSetBase& operator=(const MeXtractedDataSetBase&) = delete;

  size_t getTimeStamp() const override { return m_timeStamp; }
  std::string getName() const override { return m_name; }
  MiDataSet::DataBinding getBinding() const override { return m_binding; }

  virtual void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }

  virtual void clear()
  {
    m_values.clear();
    touch();
  }

  bool timeStampsUpToDate(size_t inputTopologyTimeStamp, size_t inputDataSetTimeStamp) const
  {
    return inputTopologyTimeStamp == m_inputTopologyTimeStamp && inputDataSetTimeStamp == m_inputDataSetTimeStamp;
  }

  void updateTimeStamps(size_t inputTopologyTimeStamp, size_t inputDataSetTimeStamp)
  {
    m_inputTopologyTimeStamp = inputTopologyTimeStamp;
    m_inputDataSetTimeStamp = inputDataSetTimeStamp;
    m_timeStamp = MxTimeStamp::getTimeStamp();
  }

  // Name, size and values, each on a line of its own.
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "# dataset name" << std::endl;
    s << m_name << std::endl;
    return valuesToStream(s);
  }

protected:
  std::ostream& valuesToStream(std::ostream& s) const
  {
    s << "# dataset size" << std::endl;
    s << values().size() << std::endl;
    for (const _dataT& value : values())
      s << value << std::endl;
    return s;
  }

  const std::vector<_dataT>& values() const { return m_values.get(); }
  // For element writes, in place.
  std::vector<_dataT>& writable() { return m_values.inPlace(); }
  // For an operation that may reallocate.
  std::vector<_dataT>& reshapable() { return m_values.reshapable(); }
  const MxCpuBuffer<_dataT>* valuesBuffer() const { return m_values.getBuffer(); }

private:
  std::string m_name;
  MiDataSet::DataBinding m_binding;
  size_t m_timeStamp;
  size_t m_inputTopologyTimeStamp = UNDEFINED_ID;
  size_t m_inputDataSetTimeStamp = UNDEFINED_ID;
  MxSharedVector<_dataT> m_values;
};

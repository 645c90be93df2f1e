#pragma once

#include <CelluraExtractorP/extrmesh/MeXDataSet.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What every extracted data set holds: the name and binding of the input set it mirrors, its own
// time stamp, the (topology, input set) stamps its values were computed from, and the values.
//
// The values live in a shared array so that a buffer handed out by getBuffer keeps the array it
// shows alive: an operation that may reallocate (resize, assign, clear, pushBack) first moves the set
// to an array of its own when a buffer still shows the current one. Element writes go to the array
// in place, and so are seen by a buffer still showing it.
template <typename _returnT, typename _dataT>
class MeXtractedDataSetBase : public virtual MeXDataSet<_returnT>
{
public:
  static constexpr size_t UNDEFINED_ID = ~size_t(0);

  MeXtractedDataSetBase(const std::string& name, MiDataSet::DataBinding binding)
    : m_name(name), m_binding(binding), m_timeStamp(MxTimeStamp::getTimeStamp()),
      m_values(std::make_shared<std::vector<_dataT>>())
  {
  }

  // The values are copied; the stamps too.
  MeXtractedDataSetBase(const MeXtractedDataSetBase& other)
    : m_name(other.m_name), m_binding(other.m_binding), m_timeStamp(other.m_timeStamp),
      m_inputTopologyTimeStamp(other.m_inputTopologyTimeStamp), m_inputDataSetTimeStamp(other.m_inputDataSetTimeStamp),
      m_values(std::make_shared<std::vector<_dataT>>(*other.m_values))
  {
  }
  MeXtractedDataSetBase& operator=(const MeXtractedDataSetBase&) = delete;

  size_t getTimeStamp() const override { return m_timeStamp; }
  std::string getName() const override { return m_name; }
  MiDataSet::DataBinding getBinding() const override { return m_binding; }

  virtual void touch() { m_timeStamp = MxTimeStamp::getTimeStamp(); }

  virtual void clear()
  {
    dropUnusedBuffer();
    if (m_values.use_count() > 1)
      m_values = std::make_shared<std::vector<_dataT>>();
    else
      m_values->clear();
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
    s << m_values->size() << std::endl;
    for (const _dataT& value : *m_values)
      s << value << std::endl;
    return s;
  }

  const std::vector<_dataT>& values() const { return *m_values; }
  // For element writes, in place.
  std::vector<_dataT>& writable() { return *m_values; }
  // For an operation that may reallocate: an array that no buffer shows.
  std::vector<_dataT>& reshapable()
  {
    dropUnusedBuffer();
    if (m_values.use_count() > 1)
      m_values = std::make_shared<std::vector<_dataT>>(*m_values);
    return *m_values;
  }
  // Lets go of a buffer that only the set still references.
  virtual void dropUnusedBuffer() {}
  // Keeps the current array alive for a buffer showing it.
  std::shared_ptr<const std::vector<_dataT>> share() const { return m_values; }

private:
  std::string m_name;
  MiDataSet::DataBinding m_binding;
  size_t m_timeStamp;
  size_t m_inputTopologyTimeStamp = UNDEFINED_ID;
  size_t m_inputDataSetTimeStamp = UNDEFINED_ID;
  std::shared_ptr<std::vector<_dataT>> m_values;
};

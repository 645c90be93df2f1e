#pragma once

#include <CelluraExtractorP/extrmesh/MeDataSetComparator.h>
#include <CelluraNexo/mesh/data/MiDataSet.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>

// Deletes a held set through its virtual destructor; nothing for null.
template <typename _T>
void Delete(const _T* ds)
{
  delete ds;
}

// Owns the extracted data sets of one mesh or extractor and finds them again by (name, binding): at
// most one set per key, kept in key order. clear empties every set and keeps it; release deletes them.
// Copies are deep.
template <typename _DataSetT>
class MeXtractedDataSetManager
{
public:
  using SetOfDataSets = std::set<_DataSetT*, MeDataSetComparator<_DataSetT*>>;

  MeXtractedDataSetManager() = default;

  // All or nothing: a failed copy deletes the sets it made.
  MeXtractedDataSetManager(const MeXtractedDataSetManager& eManager)
  {
    try
    {
      for (const _DataSetT* set : eManager.m_dataSets)
      {
        std::unique_ptr<_DataSetT> copy(new _DataSetT(*set));
        m_dataSets.insert(m_dataSets.end(), copy.get());
        copy.release();
      }
    }
    catch (...)
    {
      release();
      throw;
    }
  }
  MeXtractedDataSetManager& operator=(const MeXtractedDataSetManager&) = delete;

  ~MeXtractedDataSetManager()
  {
    for (const _DataSetT* set : m_dataSets)
      Delete(set);
  }

  void clear()
  {
    for (_DataSetT* set : m_dataSets)
      set->clear();
  }

  void release()
  {
    for (const _DataSetT* set : m_dataSets)
      Delete(set);
    m_dataSets.clear();
  }

  size_t getNumDataSets() const { return m_dataSets.size(); }

  // The set at position id in key order; null past the end.
  const _DataSetT* getDataSet(size_t id) const
  {
    auto it = m_dataSets.begin();
    for (size_t step = 0; step < id && it != m_dataSets.end(); ++step)
      ++it;
    return it == m_dataSets.end() ? nullptr : *it;
  }

  // The held set of that key, or a new one that the manager keeps; never null. A held set is
  // returned as it is (values and time stamps untouched).
  _DataSetT* getDataSet(const std::string& name, MiDataSet::DataBinding binding)
  {
    std::unique_ptr<_DataSetT> candidate(new _DataSetT(name, binding));
    const auto found = m_dataSets.find(candidate.get());
    if (found != m_dataSets.end())
      return *found;
    m_dataSets.insert(candidate.get());
    return candidate.release();
  }

protected:
  SetOfDataSets m_dataSets;
};

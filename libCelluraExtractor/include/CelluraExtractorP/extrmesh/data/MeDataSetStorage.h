#pragma once

#include <CelluraExtractorP/extrmesh/data/MeDataSet.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetManager.h>

#include <ostream>
#include <string>

// The extracted data sets of one mesh: one manager per value kind (scalar, vector, string). Copies
// are deep.
template <typename _ScalarT, typename _Vec3T, typename _Tuple>
class MeDataSetStorage
{
public:
  using ScalarSet = typename MeDataSet<_ScalarT, _Tuple>::Type;
  using Vec3Set = typename MeDataSet<_Vec3T, _Tuple>::Type;
  using StringSet = typename MeDataSet<std::string, _Tuple>::Type;

  MeDataSetStorage() = default;
  MeDataSetStorage(const MeDataSetStorage&) = default;
  MeDataSetStorage& operator=(const MeDataSetStorage&) = delete;
  virtual ~MeDataSetStorage() = default;

  // Find-or-create by the input set's name and binding; never null.
  void getExtractedDataSet(const std::string& name, MiDataSet::DataBinding binding, ScalarSet*& set)
  {
    set = m_scalarSets.getDataSet(name, binding);
  }
  void getExtractedDataSet(const std::string& name, MiDataSet::DataBinding binding, Vec3Set*& set)
  {
    set = m_vectorSets.getDataSet(name, binding);
  }
  void getExtractedDataSet(const std::string& name, MiDataSet::DataBinding binding, StringSet*& set)
  {
    set = m_stringSets.getDataSet(name, binding);
  }

  size_t getNumScalarSets() const { return m_scalarSets.getNumDataSets(); }
  size_t getNumVec3Sets() const { return m_vectorSets.getNumDataSets(); }
  size_t getNumStringSets() const { return m_stringSets.getNumDataSets(); }
  const ScalarSet* getScalarSet(size_t id) const { return m_scalarSets.getDataSet(id); }
  const Vec3Set* getVec3Set(size_t id) const { return m_vectorSets.getDataSet(id); }
  const StringSet* getStringSet(size_t id) const { return m_stringSets.getDataSet(id); }

  // Every set emptied and kept.
  virtual void clear()
  {
    m_scalarSets.clear();
    m_vectorSets.clear();
    m_stringSets.clear();
  }

  // Every set deleted.
  void release()
  {
    m_scalarSets.release();
    m_vectorSets.release();
    m_stringSets.release();
  }

  std::ostream& toStream(std::ostream& s) const
  {
    setsToStream(s, m_scalarSets, "# num scalar sets", "# scalar set #");
    setsToStream(s, m_vectorSets, "# num vector sets", "# vector set #");
    if (getNumStringSets() > 0)
      setsToStream(s, m_stringSets, "# num string sets", "# string set #");
    return s;
  }

private:
  template <typename _Manager>
  static void setsToStream(std::ostream& s, const _Manager& manager, const char* countTitle, const char* setTitle)
  {
    s << countTitle << std::endl;
    s << manager.getNumDataSets() << std::endl;
    for (size_t id = 0; id < manager.getNumDataSets(); ++id)
    {
      s << setTitle << id << std::endl;
      manager.getDataSet(id)->toStream(s);
    }
  }

  MeXtractedDataSetManager<ScalarSet> m_scalarSets;
  MeXtractedDataSetManager<Vec3Set> m_vectorSets;
  MeXtractedDataSetManager<StringSet> m_stringSets;
};

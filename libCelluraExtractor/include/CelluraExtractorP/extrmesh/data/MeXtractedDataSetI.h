#pragma once

#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSet.h>

// An extracted set addressed by one index (node or cell id of an unstructured result).
template <typename _returnT, typename _dataT>
class MeXtractedDataSetI : public MeXtractedDataSet<_returnT, _dataT>, public virtual MeXDataSetI<_returnT>
{
public:
  MeXtractedDataSetI(const std::string& name, MiDataSet::DataBinding binding)
    : MeXtractedDataSet<_returnT, _dataT>(name, binding)
  {
  }
  MeXtractedDataSetI(const MeXtractedDataSetI&) = default;

  const MeXtractedDataSetI* getNewClone() const override { return new MeXtractedDataSetI(*this); }

  size_t getSize() const override { return this->values().size(); }
  _returnT get(size_t i) const override { return this->values()[i]; }
  const _dataT& operator[](size_t index) const { return this->values()[index]; }
  _dataT& operator[](size_t index) { return this->writable()[index]; }

  // Existing values keep their positions, added ones are zero.
  void resize(size_t numData)
  {
    this->reshapable().resize(numData);
    this->touch();
  }
  void assign(size_t num, const _dataT& data)
  {
    this->reshapable().assign(num, data);
    this->touch();
  }
  void setValue(size_t index, const _dataT& data) { this->writable()[index] = data; }
  void pushBack(const _dataT& data) { this->reshapable().push_back(data); }
};

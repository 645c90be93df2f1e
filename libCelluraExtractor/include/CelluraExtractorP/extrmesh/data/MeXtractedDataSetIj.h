#pragma once

#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSet.h>

// An extracted set over an I x J result, I varying fastest.
template <typename _returnT, typename _dataT>
class MeXtractedDataSetIj : public MeXtractedDataSet<_returnT, _dataT>, public virtual MeXDataSetIj<_returnT>
{
public:
  MeXtractedDataSetIj(const std::string& name, MiDataSet::DataBinding binding)
    : MeXtractedDataSet<_returnT, _dataT>(name, binding)
  {
  }
  MeXtractedDataSetIj(const MeXtractedDataSetIj&) = default;

  const MeXtractedDataSetIj* getNewClone() const override { return new MeXtractedDataSetIj(*this); }

  size_t getSizeI() const override { return m_sizeI; }
  size_t getSizeJ() const override { return m_sizeJ; }
  _returnT get(size_t i, size_t j) const override { return this->values()[i + j * m_sizeI]; }

  // Existing values keep their flat positions; added ones are data.
  void setSize(size_t i, size_t j, const _dataT& data = _dataT())
  {
    m_sizeI = i;
    m_sizeJ = j;
    this->reshapable().resize(i * j, data);
    this->touch();
  }
  void set(size_t i, size_t j, const _dataT& data) { this->writable()[i + j * m_sizeI] = data; }

  void clear() override
  {
    MeXtractedDataSet<_returnT, _dataT>::clear();
    m_sizeI = m_sizeJ = 0;
  }

private:
  size_t m_sizeI = 0;
  size_t m_sizeJ = 0;
};

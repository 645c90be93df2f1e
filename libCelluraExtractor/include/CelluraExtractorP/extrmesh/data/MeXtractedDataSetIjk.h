#pragma once

#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSet.h>

// An extracted set over an I x J x K result, stored in KJI order (I fastest). Sizes are at most 65535
// per axis; a larger one is refused (MxExtractError).
template <typename _returnT, typename _dataT>
class MeXtractedDataSetIjk : public MeXtractedDataSet<_returnT, _dataT>, public virtual MeXDataSetIjk<_returnT>
{
public:
  MeXtractedDataSetIjk(const std::string& name, MiDataSet::DataBinding binding)
    : MeXtractedDataSet<_returnT, _dataT>(name, binding), m_mapping(MxTriplet(), MiMeshIjk::LAYOUT_KJI)
  {
  }
  MeXtractedDataSetIjk(const MeXtractedDataSetIjk&) = default;

  const MeXtractedDataSetIjk* getNewClone() const override { return new MeXtractedDataSetIjk(*this); }

  MiMeshIjk::StorageLayout getStorageLayout() const override { return MiMeshIjk::LAYOUT_KJI; }
  size_t getSizeI() const override { return m_size.i(); }
  size_t getSizeJ() const override { return m_size.j(); }
  size_t getSizeK() const override { return m_size.k(); }
  _returnT get(size_t i, size_t j, size_t k) const override { return this->values()[m_mapping.getI(i, j, k)]; }

  // Existing values keep their flat positions; added ones are data.
  void setSize(size_t i, size_t j, size_t k, const _dataT& data = _dataT())
  {
    m_size = MxTriplet(i, j, k);
    m_mapping.update(m_size, MiMeshIjk::LAYOUT_KJI);
    this->reshapable().resize(i * j * k, data);
    this->touch();
  }
  void set(size_t i, size_t j, size_t k, const _dataT& data) { this->writable()[m_mapping.getI(i, j, k)] = data; }

  void clear() override
  {
    MeXtractedDataSet<_returnT, _dataT>::clear();
    m_size = MxTriplet();
    m_mapping.update(m_size, MiMeshIjk::LAYOUT_KJI);
  }

private:
  MxTriplet m_size;
  MxIjkToI m_mapping;
};

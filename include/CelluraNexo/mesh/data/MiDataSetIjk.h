#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/data/MiTypedDataSet.h>

// Data set indexed by the (i, j, k) of a node or cell of a structured volume.
template <typename T>
class MiDataSetIjk : virtual public MiTypedDataSet<T>
{
public:
  virtual T get(size_t i, size_t j, size_t k) const = 0;

  // Order in which the application stores its values.
  virtual MiMeshIjk::StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }
};

using MiScalardSetIjk = MiDataSetIjk<double>;
using MiVec3dSetIjk = MiDataSetIjk<MbVec3<double>>;
using MiStringSetIjk = MiDataSetIjk<std::string>;

#pragma once

#include <CelluraNexo/mesh/data/MiTypedDataSet.h>

// Data set indexed by the (i, j) of a node or cell of a structured surface.
template <typename T>
class MiDataSetIj : virtual public MiTypedDataSet<T>
{
public:
  virtual T get(size_t i, size_t j) const = 0;
};

using MiScalardSetIj = MiDataSetIj<double>;
using MiVec3dSetIj = MiDataSetIj<MbVec3<double>>;
using MiStringSetIj = MiDataSetIj<std::string>;

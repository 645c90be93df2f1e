#pragma once

#include <CelluraNexo/mesh/data/MiTypedDataSet.h>

// Data set indexed by node id (PER_NODE) or cell id (PER_CELL).
template <typename T>
class MiDataSetI : virtual public MiTypedDataSet<T>
{
public:
  virtual T get(size_t i) const = 0;
};

using MiScalardSetI = MiDataSetI<double>;
using MiVec3dSetI = MiDataSetI<MbVec3<double>>;
using MiStringSetI = MiDataSetI<std::string>;

#pragma once

#include <CelluraNexo/MbVec3.h>
#include <CelluraNexo/mesh/data/MiDataSet.h>

// Fixes the value type of a data set whatever its addressing.
template <typename T>
class MiTypedDataSet : virtual public MiDataSet
{
};

using MiScalardSet = MiTypedDataSet<double>;
using MiVec3dSet = MiTypedDataSet<MbVec3<double>>;
using MiStringSet = MiTypedDataSet<std::string>;

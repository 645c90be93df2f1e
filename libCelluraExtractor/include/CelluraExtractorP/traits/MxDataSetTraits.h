#pragma once

#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/data/MiDataSetIj.h>
#include <CelluraNexo/mesh/data/MiDataSetIjk.h>

// Value and index types of each data-set interface.
template <typename _DataSet>
struct MxDataSetTraits;

template <typename _T>
struct MxDataSetTraits<MiDataSetI<_T>>
{
  using ReturnType = _T;
  using Tuple = size_t;
};

template <typename _T>
struct MxDataSetTraits<MiDataSetIj<_T>>
{
  using ReturnType = _T;
  using Tuple = MxDoublet;
};

template <typename _T>
struct MxDataSetTraits<MiDataSetIjk<_T>>
{
  using ReturnType = _T;
  using Tuple = MxTriplet;
};

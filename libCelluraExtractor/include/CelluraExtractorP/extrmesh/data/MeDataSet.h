#pragma once

#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetI.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetIj.h>
#include <CelluraExtractorP/extrmesh/data/MeXtractedDataSetIjk.h>
#include <CelluraExtractorP/utils/MxDoublet.h>

// The extracted-set class of a value type for an index kind of the extracted mesh.
template <typename _dataT, typename _Tuple>
struct MeDataSet;

template <typename _dataT>
struct MeDataSet<_dataT, size_t>
{
  using Type = MeXtractedDataSetI<_dataT, _dataT>;
};

template <typename _dataT>
struct MeDataSet<_dataT, MxDoublet>
{
  using Type = MeXtractedDataSetIj<_dataT, _dataT>;
};

template <typename _dataT>
struct MeDataSet<_dataT, MxTriplet>
{
  using Type = MeXtractedDataSetIjk<_dataT, _dataT>;
};

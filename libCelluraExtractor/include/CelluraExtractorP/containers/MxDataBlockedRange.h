#pragma once

#include <CelluraExtractorP/containers/MxDataSet.h>
#include <CelluraExtractorP/containers/MxElementBlockedRange.h>

#include <cstddef>

// The values of a data set (MiDataSetI or MiDataSetIjk) as an element range: forEach hands the body
// (value, index) in the data set's storage order; TBB and the progress loops split it.
template <typename _DataSetInterface>
class MxDataBlockedRange : public MxElementBlockedRange<MxDataSet<_DataSetInterface>>
{
public:
  using Base = MxElementBlockedRange<MxDataSet<_DataSetInterface>>;
  using Tuple = typename Base::Tuple;

  MxDataBlockedRange(const _DataSetInterface& dataSet, Tuple begin, Tuple end, size_t grainsize)
    : Base(MxDataSet<_DataSetInterface>(dataSet), begin, end, grainsize)
  {
  }
  MxDataBlockedRange(const MxDataBlockedRange&) = default;
  template <typename _Split>
  MxDataBlockedRange(MxDataBlockedRange& r, _Split) : Base(r, true)
  {
  }
};

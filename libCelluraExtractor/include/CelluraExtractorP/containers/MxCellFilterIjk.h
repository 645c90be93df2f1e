#pragma once

#include <CelluraExtractorP/containers/MxCellFilter.h>

#include <type_traits>

// A cell filter asked with a cell's (i, j, k) and flat id together: the filter takes the one of its
// own index type. A filter counting flat ids tells the layout in which it counts them.
template <typename _CellFilterT>
class MxCellFilterIjk : public MxCellFilter<_CellFilterT>
{
public:
  using Tuple = typename MxCellFilter<_CellFilterT>::Tuple;

  explicit MxCellFilterIjk(const _CellFilterT& filter) : MxCellFilter<_CellFilterT>(filter), m_filter(filter) {}

  bool operator()(const MxTriplet& cellIndex, size_t flatId) const
  {
    return MxCellFilter<_CellFilterT>::operator()(select<Tuple>(cellIndex, flatId));
  }

  template <typename _Tuple>
  static bool isTuple()
  {
    return std::is_same<Tuple, _Tuple>::value;
  }

  MiMeshIjk::StorageLayout getStorageLayout() const
  {
    if constexpr (std::is_same<Tuple, size_t>::value)
      return m_filter.getStorageLayout();
    else
      return MiMeshIjk::LAYOUT_UNKNOWN;
  }

private:
  const _CellFilterT& m_filter;
};

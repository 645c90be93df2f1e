#pragma once

#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/mesh/cell/MiCellFilterI.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIj.h>
#include <CelluraNexo/mesh/cell/MiCellFilterIjk.h>

#include <type_traits>

// Index type of each cell filter: the application's filters by kind, any other filter its own Tuple.
template <typename _CellFilterT>
struct MxCellFilterTraits
{
  using Tuple = typename _CellFilterT::Tuple;
};
template <>
struct MxCellFilterTraits<MiCellFilterI>
{
  using Tuple = size_t;
};
template <>
struct MxCellFilterTraits<MiCellFilterIj>
{
  using Tuple = MxDoublet;
};
template <>
struct MxCellFilterTraits<MiCellFilterIjk>
{
  using Tuple = MxTriplet;
};

// One form for every cell filter a walk asks: a reference to the filter, asked with its own index type.
template <typename _CellFilterT>
class MxCellFilter
{
public:
  using Tuple = typename MxCellFilterTraits<_CellFilterT>::Tuple;

  explicit MxCellFilter(const _CellFilterT& filter) : m_f(filter) {}
  bool acceptCell(const Tuple& id) const { return ask(m_f, id); }
  bool operator()(const Tuple& id) const { return acceptCell(id); }
  size_t getTimeStamp() const { return m_f.getTimeStamp(); }
  operator const _CellFilterT&() const { return m_f; }

private:
  static bool ask(const MiCellFilterIjk& f, const MxTriplet& id)
  {
    return f.acceptCell(size_t(id.i()), size_t(id.j()), size_t(id.k()));
  }
  static bool ask(const MiCellFilterIj& f, const MxDoublet& id) { return f.acceptCell(id.i(), id.j()); }
  static bool ask(const MiCellFilterI& f, size_t id) { return f.acceptCell(id); }
  template <typename _F, typename = std::enable_if_t<!std::is_base_of<MiCellFilter, _F>::value>>
  static bool ask(const _F& f, const Tuple& id)
  {
    return f.acceptCell(id);
  }

  const _CellFilterT& m_f;
};

// Of a cell's (i, j, k) index and flat id, the one of type _Tuple.
template <typename _Tuple>
const _Tuple& select(const MxTriplet& cellIndex, const size_t& flatId);

template <>
inline const unsigned long& select<unsigned long>(const MxTriplet&, const size_t& flatId)
{
  return flatId;
}

template <>
inline const MxTriplet& select<MxTriplet>(const MxTriplet& cellIndex, const size_t&)
{
  return cellIndex;
}

#pragma once

#include <cstddef>
#include <ostream>

// Node bookkeeping shared by the implicit cells: N global node ids held by value, printed as
// "<opening text>id,id,...)".
template <size_t N>
class MxImplicitNodeIds
{
public:
  void set(const size_t (&ids)[N])
  {
    for (size_t n = 0; n < N; ++n)
      m_nodeIds[n] = ids[n];
  }
  size_t operator[](size_t n) const { return m_nodeIds[n]; }
  size_t& operator[](size_t n) { return m_nodeIds[n]; }

  std::ostream& print(std::ostream& s, const char* opening) const
  {
    s << opening;
    for (size_t n = 0; n < N; ++n)
      s << (n == 0 ? "" : ",") << m_nodeIds[n];
    return s << ")";
  }

private:
  size_t m_nodeIds[N] = {};
};

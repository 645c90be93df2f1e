#pragma once
// Four unsigned 32-bit components; all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4ui32 : public quillon::detail::SbVecT<std::uint32_t, 4, SbVec4ui32>
{
public:
  using SbVecT::SbVecT;
};

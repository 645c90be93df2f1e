#pragma once
// Four unsigned 8-bit components (an RGBA8 texel, for instance); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4ub : public quillon::detail::SbVecT<std::uint8_t, 4, SbVec4ub>
{
public:
  using SbVecT::SbVecT;
};

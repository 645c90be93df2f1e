#pragma once
// Four unsigned 16-bit components; all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4us : public quillon::detail::SbVecT<std::uint16_t, 4, SbVec4us>
{
public:
  using SbVecT::SbVecT;
};

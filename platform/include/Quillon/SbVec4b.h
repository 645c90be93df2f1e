#pragma once
// Four signed 8-bit components; all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4b : public quillon::detail::SbVecT<std::int8_t, 4, SbVec4b>
{
public:
  using SbVecT::SbVecT;
};

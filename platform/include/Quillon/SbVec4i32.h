#pragma once
// Four signed 32-bit components; all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4i32 : public quillon::detail::SbVecT<std::int32_t, 4, SbVec4i32>
{
public:
  using SbVecT::SbVecT;
};

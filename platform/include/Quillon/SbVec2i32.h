#pragma once
// Two signed 32-bit components (x, y); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec2i32 : public quillon::detail::SbVecT<std::int32_t, 2, SbVec2i32>
{
public:
  using SbVecT::SbVecT;
};

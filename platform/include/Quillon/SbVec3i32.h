#pragma once
// Three signed 32-bit components (x, y, z); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec3i32 : public quillon::detail::SbVecT<std::int32_t, 3, SbVec3i32>
{
public:
  using SbVecT::SbVecT;
};

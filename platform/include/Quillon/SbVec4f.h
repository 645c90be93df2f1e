#pragma once
// Four single-precision components (x, y, z, w); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4f : public quillon::detail::SbVecT<float, 4, SbVec4f>
{
public:
  using SbVecT::SbVecT;
};

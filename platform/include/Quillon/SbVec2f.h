#pragma once
// Two single-precision components (x, y); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec2f : public quillon::detail::SbVecT<float, 2, SbVec2f>
{
public:
  using SbVecT::SbVecT;
};

#pragma once
// Two double-precision components (x, y); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec2d : public quillon::detail::SbVecT<double, 2, SbVec2d>
{
public:
  using SbVecT::SbVecT;
};

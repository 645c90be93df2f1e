#pragma once
// Four double-precision components (x, y, z, w); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec4d : public quillon::detail::SbVecT<double, 4, SbVec4d>
{
public:
  using SbVecT::SbVecT;
};

#pragma once
// Three double-precision components (x, y, z); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec3d : public quillon::detail::SbVecT<double, 3, SbVec3d>
{
public:
  using SbVecT::SbVecT;
};

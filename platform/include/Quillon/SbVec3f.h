#pragma once
// Three single-precision components (x, y, z); all components start at zero.

#include <Quillon/detail/SbVecT.h>

class SbVec3f : public quillon::detail::SbVecT<float, 3, SbVec3f>
{
public:
  using SbVecT::SbVecT;
};
